#pragma once
// The contents of the dialog's computed lists and what their selections mean.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/format_tables.h"
#include "settings/settings.h"

namespace rv {

// A list setting outside its list selects the first item.
int ListSelection(int32_t value, std::size_t count);

// "UI Theme": installed themes sorted by key without regard to case, unnamed ones left out;
// with no theme installed one item "None" with an empty key.
struct ThemeItem {
  std::string key;
  std::string name;
};
std::vector<ThemeItem> ThemeItems(const std::map<std::string, std::string>& installed);
int ThemeSelection(const std::vector<ThemeItem>& items, std::string_view uiTheme);

// Format lists: one item per non-empty extension, upper-cased, carrying its index.
struct FormatChoice {
  std::string text;
  int index;
};
std::vector<FormatChoice> FormatChoices(const std::vector<std::string>& extensions);
int FormatSelection(const std::vector<FormatChoice>& items, const std::vector<std::string>& extensions,
                    std::string_view setting);

// "Bits Per Pixel": "Auto", then the format's depths from the output table (an empty text for
// a format without a row gives one empty item). -1 means no selection.
std::vector<std::string> BitDepthItems(const OrderedFormatTable& table, std::string_view ext);
int BitDepthSelection(const std::vector<std::string>& items, int32_t bpp);
int32_t BitDepthValue(const std::vector<std::string>& items, int selected);

// Font list. Filling first gives an empty Fonts the current Font.
std::vector<std::string> FontItems(Settings& s);
int FontSelection(const std::vector<std::string>& items, std::string_view font);
// A chosen font name loses its commas; a name not yet in Fonts is appended to it at once.
// Returns the cleaned name and whether it was new.
struct AddedFont {
  std::string name;
  bool added;
};
AddedFont AddFont(Settings& s, std::string_view chosen);

// Colour lists: one colour per field of the settings list.
std::vector<uint32_t> ColorValues(std::string_view list);
int ColorSelection(const std::vector<uint32_t>& values, uint32_t current);
// Appends ColorText(colour) to the list field unless a value of it already gives the colour.
bool AddColor(std::string& list, uint32_t colour);

// Font style list item values, from the chooser's weight and slant.
int FontStyleIndex(bool bold, bool italic);

// The watermark image chooser's file types, "All Supported Files" first.
struct FileType {
  std::string description;
  std::string patterns;
};
std::vector<FileType> WatermarkImageTypes();
// The same as a chooser wildcard: description|patterns|...
std::string WildcardText(const std::vector<FileType>& types);

}  // namespace rv
