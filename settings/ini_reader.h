#pragma once
// The reading rules of config.ini, shared with the profile files.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rv {

// One key line: the key with trailing blanks and tabs removed, the value with leading blanks
// and tabs removed (trailing ones are kept here; TextValue drops them).
struct IniEntry {
  std::string key;
  std::string value;
};

// A group: its keys in file order, each key only at its first occurrence.
struct IniGroup {
  std::string name;  // as first written in the file
  std::vector<IniEntry> entries;

  // Raw value of key (ASCII case-insensitive), nullptr when the group has no such key.
  const std::string* Find(std::string_view key) const;

  std::unordered_map<std::string, std::size_t> index;  // folded key -> entries position
};

// A parsed file. Every string is UTF-8: a file with the UTF-8 byte-order mark is taken as
// UTF-8 (invalid sequences become U+FFFD), any other file as ISO-8859-1, one character per
// byte, converted to UTF-8.
struct IniDocument {
  IniGroup ungrouped;            // keys before the first group line
  std::vector<IniGroup> groups;  // in order of first appearance

  // Group by name (ASCII case-insensitive), nullptr when the file has none. A group written
  // twice is one group: the keys of its later sections join it (a key already seen is ignored).
  const IniGroup* FindGroup(std::string_view name) const;
  // Raw value of group/key, nullptr when either is missing.
  const std::string* Find(std::string_view group, std::string_view key) const;

  std::unordered_map<std::string, std::size_t> groupIndex;  // folded name -> groups position
};

// Limits that keep any input cheap: a file is read up to kIniMaxBytes, and once a document
// holds kIniMaxItems groups plus keys, further new groups and keys are dropped.
inline constexpr std::size_t kIniMaxBytes = 16u << 20;
inline constexpr std::size_t kIniMaxItems = 100000;

// Parses bytes as a file's content. Never fails; any bytes give some document.
IniDocument ParseIni(std::string_view bytes);

// Reads and parses the file at path. False when the path is empty, cannot be opened or read,
// or is not a regular file (a folder, FIFO or device counts as unreadable); doc is then empty.
bool ReadIniFile(const std::string& path, IniDocument& doc);

// A text value as the reading rules give it: trailing blanks and tabs removed.
std::string TextValue(std::string_view raw);

// ISO-8859-1 bytes as UTF-8: every byte is the code point of the same number. The reading
// rules take a file without the UTF-8 byte-order mark this way; other readers of the same
// single-byte text share it.
std::string Latin1ToUtf8(std::string_view bytes);

}  // namespace rv
