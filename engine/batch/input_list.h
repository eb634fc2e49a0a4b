#pragma once
// Reading an input list: a file or standard input with one path per line, or NUL-separated.
#include <cstddef>
#include <string>
#include <vector>

namespace rv {

// The most a list may hold, and the longest name in it (PATH_MAX with its end).
inline constexpr std::size_t kMaxInputListBytes = 64u << 20;
inline constexpr std::size_t kMaxInputListName = 4095;

// Appends the names of the list at path ("-" is standard input) to names. A list of lines:
// blank lines and lines starting with "#" are skipped, a trailing CR is dropped. A list of
// NUL-separated names (nulSeparated) is taken byte for byte; empty names are skipped. False,
// with why, when the list is a folder or a device, cannot be read, is larger than
// kMaxInputListBytes or holds a name longer than kMaxInputListName.
bool ReadInputListFile(const std::string& path, bool nulSeparated, std::vector<std::string>& names,
                       std::string& why);

}  // namespace rv
