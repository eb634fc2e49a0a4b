// Reading rules of config.ini and of the profile files.
#include "settings/ini_reader.h"

#include "text/strings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace rv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && IsBlank(t[i])) ++i;
  return t.substr(i);
}

std::string_view TrimRight(std::string_view t) {
  std::size_t n = t.size();
  while (n > 0 && IsBlank(t[n - 1])) --n;
  return t.substr(0, n);
}

bool IsAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// UTF-8 kept as it is where valid; every byte that does not start a well-formed sequence
// (overlong forms, surrogates and values above U+10FFFF included) becomes U+FFFD.
std::string SanitizeUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  auto cont = [&](std::size_t k) {
    return k < n && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80;
  };
  while (i < n) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t len = 0;
    if (c < 0x80) {
      len = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (cont(i + 1)) len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (cont(i + 1) && cont(i + 2)) {
        const auto c1 = static_cast<unsigned char>(bytes[i + 1]);
        if (!(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0)) len = 3;
      }
    } else if (c >= 0xF0 && c <= 0xF4) {
      if (cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        const auto c1 = static_cast<unsigned char>(bytes[i + 1]);
        if (!(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90)) len = 4;
      }
    }
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

struct Builder {
  IniDocument doc;
  bool utf8 = false;
  IniGroup* current = &doc.ungrouped;
  std::size_t items = 0;

  std::string Decode(std::string_view raw) const { return utf8 ? SanitizeUtf8(raw) : Latin1ToUtf8(raw); }

  // False once the document is full; parsing then stops.
  bool OpenGroup(std::string_view rawName) {
    std::string name = Decode(rawName);
    std::string folded = AsciiLower(name);
    auto it = doc.groupIndex.find(folded);
    if (it != doc.groupIndex.end()) {
      current = &doc.groups[it->second];
      return true;
    }
    if (items >= kIniMaxItems) return false;
    ++items;
    doc.groupIndex.emplace(std::move(folded), doc.groups.size());
    doc.groups.push_back(IniGroup{.name = std::move(name), .entries = {}, .index = {}});
    current = &doc.groups.back();
    return true;
  }

  bool AddKey(std::string_view rawKey, std::string_view rawValue) {
    std::string key = Decode(rawKey);
    std::string folded = AsciiLower(key);
    if (current->index.count(folded)) return true;  // the first occurrence counts
    if (items >= kIniMaxItems) return false;
    ++items;
    current->index.emplace(std::move(folded), current->entries.size());
    current->entries.push_back(IniEntry{std::move(key), Decode(rawValue)});
    return true;
  }

  // One line without its line break.
  bool Line(std::string_view line) {
    line = TrimLeft(line);
    if (line.empty() || line.front() == ';') return true;
    if (line.front() == '[') {
      line.remove_prefix(1);
      return OpenGroup(line.substr(0, line.find(']')));  // to the end of the line without "]"
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return AddKey(TrimRight(line), {});
    return AddKey(TrimRight(line.substr(0, eq)), TrimLeft(line.substr(eq + 1)));
  }
};

}  // namespace

std::string Latin1ToUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string TextValue(std::string_view raw) { return std::string(TrimRight(raw)); }

const std::string* IniGroup::Find(std::string_view key) const {
  auto it = index.find(AsciiLower(key));
  return it == index.end() ? nullptr : &entries[it->second].value;
}

const IniGroup* IniDocument::FindGroup(std::string_view name) const {
  auto it = groupIndex.find(AsciiLower(name));
  return it == groupIndex.end() ? nullptr : &groups[it->second];
}

const std::string* IniDocument::Find(std::string_view group, std::string_view key) const {
  const IniGroup* g = FindGroup(group);
  return g ? g->Find(key) : nullptr;
}

IniDocument ParseIni(std::string_view bytes) {
  Builder b;
  if (bytes.size() > kIniMaxBytes) bytes = bytes.substr(0, kIniMaxBytes);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    b.utf8 = true;
    bytes.remove_prefix(3);
  }
  // Lines end at CR LF, at LF, and at a CR alone (old Mac files): a CR is never part of a
  // key or value, so a stray CR can only split a line, never leave a control byte behind.
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of("\r\n");
    const std::string_view line = bytes.substr(0, end);
    if (!b.Line(line)) break;
    if (end == std::string_view::npos) break;
    std::size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    bytes.remove_prefix(next);
  }
  return std::move(b.doc);
}

bool ReadIniFile(const std::string& path, IniDocument& doc) {
  doc = IniDocument{};
  if (path.empty()) return false;
  // O_NONBLOCK so that opening a FIFO does not wait for a writer; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string bytes;
  const auto size = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
  bytes.reserve(size < kIniMaxBytes ? size : kIniMaxBytes);
  char buffer[65536];
  bool ok = true;
  while (bytes.size() < kIniMaxBytes) {
    const std::size_t want = std::min(sizeof buffer, kIniMaxBytes - bytes.size());
    const ssize_t got = ::read(fd, buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (!ok) return false;
  doc = ParseIni(bytes);
  return true;
}

}  // namespace rv
