// The built-in English language table and the string lookup.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// Returned by GetText when the group or the key does not exist.
inline constexpr const char* kNoStringError = "%NO_STRING_ERROR%";

// One (first string, second string) pair of the built-in table:
// ("_GROUP_", name) opens a group, ("_END_", "") ends the table, anything
// else is an entry (key, text).
struct TextPair {
  const char* first;
  const char* second;
};

// The built-in table in their fixed order, including the final ("_END_", "") pair.
std::span<const TextPair> BuiltinTextTable();

// The loaded form ("LanguageTable"). Index 0 of every array is unused;
// 0 means "none" in the first-character index and in the group cache.
struct LanguageGroup {
  std::string name;                     // upper-cased
  std::size_t first = 0;                // index of the first entry
  std::size_t last = 0;                 // index of the last entry (< first when empty)
  std::array<std::uint32_t, 256> index{};  // first-character index
};

struct LanguageTable {
  std::vector<LanguageGroup> groups;  // [0] unused
  std::vector<std::string> keys;      // [0] unused, upper-cased, sorted per group
  std::vector<std::string> texts;     // [0] unused, parallel to keys
  std::size_t cache = 0;              // group found by the last lookup, 0 = none
  bool loaded = false;
};

// Builds the loaded table from the built-in table, discarding earlier content.
void LoadLanguageTable();

// The text of (group, key), matched without regard to ASCII letter case, or
// KNoStringError. Loads the table first if it was never loaded.
// Main thread only: the group cache is not guarded.
std::string GetText(std::string_view group, std::string_view key);

// Read access to the process-wide loaded table (empty before the first load).
const LanguageTable& LoadedLanguageTable();

}  // namespace rv
