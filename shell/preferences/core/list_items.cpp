/*
 * Builds the item lists of the preferences dialog and translates between a stored setting and a
 * position in its list. The builders and the selection functions work in pairs: the selection must
 * be given the same items the builder returned, because positions are counted in them. A setting
 * that matches no item mostly falls back to the first one, while -1 stands for no selection. Fonts
 * and colours live in comma-separated settings fields, which the add functions extend in place.
 */
#include "shell/preferences/core/list_items.h"

#include <algorithm>
#include <cctype>

#include "formats/keywords.h"
#include "text/strings.h"
#include "shell/preferences/core/preferences_values.h"
#include "text/language_table.h"

namespace rv {

namespace {

// The -1 for "not found" is what callers lift to 0 with std::max when they want the first item
// instead.
template <typename T>
int IndexOf(const std::vector<T>& items, auto&& matches) {
  auto it = std::ranges::find_if(items, matches);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

}  // namespace

int ListSelection(int32_t value, std::size_t count) {
  // With 3 items, 2 stays 2, while 3 and -1 both become 0. The sign is tested first because the
  // cast would turn a negative value into a huge one.
  return value >= 0 && static_cast<std::size_t>(value) < count ? value : 0;
}

std::vector<ThemeItem> ThemeItems(const std::map<std::string, std::string>& installed) {
  if (installed.empty()) return {{"", GetText("Preferences", "None")}};
  std::vector<ThemeItem> items;
  for (const auto& [key, name] : installed)
    if (!name.empty()) items.push_back({key, name});
  // The sort is stable, so keys that differ only in case keep the map's order: "Dark" stays before
  // "dark".
  std::ranges::stable_sort(items, {}, [](const ThemeItem& item) { return AsciiLower(item.key); });
  return items;
}

int ThemeSelection(const std::vector<ThemeItem>& items, std::string_view uiTheme) {
  if (items.empty()) return -1;
  return std::max(IndexOf(items, [&](const ThemeItem& item) { return item.key == uiTheme; }), 0);
}

std::vector<FormatChoice> FormatChoices(const std::vector<std::string>& extensions) {
  std::vector<FormatChoice> items;
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    if (extensions[i].empty()) continue;
    // Keeps the place in the full extension list, since skipped empty entries shift the items:
    // {"", "jpg"} gives one item at position 0 with index 1.
    items.push_back({AsciiUpper(extensions[i]), static_cast<int>(i)});
  }
  return items;
}

int FormatSelection(const std::vector<FormatChoice>& items, const std::vector<std::string>& extensions,
                    std::string_view setting) {
  if (items.empty()) return -1;
  // Compares the original extension, not the upper-cased text shown. The extensions must be the
  // list the items were built from, or the index points at the wrong entry.
  return std::max(IndexOf(items, [&](const FormatChoice& item) { return extensions[item.index] == setting; }), 0);
}

std::vector<std::string> BitDepthItems(const OrderedFormatTable& table, std::string_view ext) {
  const FormatEntry* entry = table.Find(ext);
  std::vector<std::string> items{GetText("Preferences", "Auto")};
  for (std::string& depth : SplitList(entry ? entry->Depths : "")) items.push_back(std::move(depth));
  return items;
}

int BitDepthSelection(const std::vector<std::string>& items, int32_t bpp) {
  if (bpp == 0) return 0;
  const std::string text = std::to_string(bpp);
  // Starts after "Auto", so the list must hold at least that item. With {"Auto", "8", "24"}, 24
  // gives 2 and 16 gives -1.
  auto it = std::find(items.begin() + 1, items.end(), text);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

int32_t BitDepthValue(const std::vector<std::string>& items, int selected) {
  // "Auto", no selection and a position past the end all mean 0, the value BitDepthSelection maps
  // back to "Auto".
  if (selected <= 0 || static_cast<std::size_t>(selected) >= items.size()) return 0;
  return LeadingInteger(items[static_cast<std::size_t>(selected)]);
}

std::vector<std::string> FontItems(Settings& s) {
  if (s.Fonts.empty()) s.Fonts = s.Font;
  return SplitList(s.Fonts);
}

int FontSelection(const std::vector<std::string>& items, std::string_view font) {
  if (items.empty()) return -1;
  return std::max(IndexOf(items, [&](const std::string& item) { return EqualNoCase(item, font); }), 0);
}

AddedFont AddFont(Settings& s, std::string_view chosen) {
  std::string name(chosen);
  // The comma separates names in Fonts, so one inside a name would split it in two when the list
  // is read again.
  std::erase(name, ',');
  const std::vector<std::string> fonts = SplitList(s.Fonts);
  bool known = std::ranges::find(fonts, name) != fonts.end();
  if (!known) s.Fonts += "," + name;
  return {name, !known};
}

std::vector<uint32_t> ColorValues(std::string_view list) {
  std::vector<uint32_t> values;
  for (const std::string& field : SplitList(list)) values.push_back(ParseColorText(field));
  return values;
}

int ColorSelection(const std::vector<uint32_t>& values, uint32_t current) {
  if (values.empty()) return -1;
  return std::max(IndexOf(values, [&](uint32_t value) { return value == current; }), 0);
}

bool AddColor(std::string& list, uint32_t colour) {
  // Compares parsed values, not text, so a colour already listed in another spelling is not added
  // twice.
  const std::vector<uint32_t> values = ColorValues(list);
  if (std::ranges::find(values, colour) != values.end()) return false;
  list += (list.empty() ? "" : ",") + ColorText(colour);
  return true;
}

// Gives 0 for plain, 1 for bold, 2 for italic and 3 for both.
int FontStyleIndex(bool bold, bool italic) { return (bold ? 1 : 0) + (italic ? 2 : 0); }

std::vector<FileType> WatermarkImageTypes() {
  std::vector<FileType> types{{"JPEG File", "*.jpg;*.jpeg;*.jpe;*.jif"},
                              {"Portable Network Graphics", "*.png"},
                              {"Windows or OS/2 Bitmap", "*.bmp;*.rle;*.dib"}};
  std::string all;
  for (const FileType& type : types) all += (all.empty() ? "" : ";") + type.patterns;
  // Inserted only after the loop has joined the patterns, so the combined entry does not contain
  // itself; "*.*" is added later still and stays out of it too.
  types.insert(types.begin(), {GetText("Dialog", "All Supported Files"), all});
  types.push_back({GetText("Dialog", "All Files") + " (*.*)", "*.*"});
  return types;
}

// Two types A and B give "A|*.a|B|*.b", the form wxFileDialog expects; an empty list gives an
// empty text.
std::string WildcardText(const std::vector<FileType>& types) {
  std::string text;
  for (const FileType& type : types)
    text += (text.empty() ? "" : "|") + type.description + "|" + type.patterns;
  return text;
}

}  // namespace rv
