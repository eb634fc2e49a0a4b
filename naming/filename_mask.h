#pragma once
// Output file names from the filename mask, and the same placeholders in the
// text watermark.
#include <span>
#include <string>
#include <string_view>

#include "naming/placeholder_values.h"
#include "settings/settings.h"

namespace rv {

// outputFolder (ends with "/"), subFolder when KeepSubfolders is set, then the expanded mask.
std::string BuildOutputPath(const Settings& s, std::string_view outputFolder, std::string_view subFolder,
                            const PlaceholderValues& v);
std::string ExpandFilenameMask(const Settings& s, const PlaceholderValues& v);
std::string ExpandWatermarkText(const Settings& s, const PlaceholderValues& v);
std::string ExpandPlaceholder(std::string_view text, std::string_view placeholder, const PlaceholderValues& v);
std::string StripExtension(std::string_view name);
std::string RelativeSubFolder(std::string_view file, std::string_view inputFolder);

// The 19 placeholders in processing order, each with the function that
// computes its value (fresh on every call; the date ones read the clock).
struct PlaceholderRow {
  std::string_view text;  // spelled as in the table, lower case
  std::string (*value)(const PlaceholderValues& v);
};
std::span<const PlaceholderRow> PlaceholderTable();

// Simple Unicode case mapping of UTF-8 text, one code point at a time (towlower_l /
// Towupper_l in the C.UTF-8 locale; if that locale is missing, ASCII and Latin-1 only).
// Bytes that are not valid UTF-8 are copied unchanged.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
// First code point upper case, the rest lower case; "" stays "".
std::string TitleCase(std::string_view text);

}  // namespace rv
