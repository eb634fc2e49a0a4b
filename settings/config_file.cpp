// The configuration file.
#include "settings/config_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "formats/keywords.h"
#include "formats/product.h"
#include "settings/strict_values.h"
#include "text/strings.h"

namespace rv {
namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The per-user configuration base folder, with a closing "/".
std::string BaseFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base = xdg ? TrimBlanks(xdg) : std::string();
  if (!base.empty() && base.front() == '/') return WithSlash(base);  // relative ones are ignored (XDG rules)
  const char* home = std::getenv("HOME");
  std::string homeDir = home ? TrimBlanks(home) : std::string();
  if (homeDir.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
  }
  // Without any home folder the path stays relative to the working folder.
  return homeDir.empty() ? std::string(".config/") : WithSlash(homeDir) + ".config/";
}

// Store the value of a present key by the reading rules: text loses its trailing blanks and
// tabs, numbers are read like atoi (8-bit fields keep the low 8 bits), the float by ReadFloat.
// A number or code of a new row that the row does not take (a hand edit) gives its default.
void SetFromStored(Settings& s, const FieldRow& row, const std::string& raw) {
  if (row.type == FieldType::TXT) SetFieldFromText(s, row, TextValue(raw));
  else if (IsStrict(row) && row.type != FieldType::F32 && !ReadStoredValue(row, raw)) SetDefault(s, row, false);
  else SetFieldFromText(s, row, raw);
}

int32_t AddWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void Migrate(Settings& s, const IniDocument* doc) {
  if (s.Cfg < 11 && s.FilenameMask.find("%ext%") == std::string::npos) s.FilenameMask += ".%ext%";
  if (s.Cfg < 14 && s.RawLoadAs != kRawLoadAsAuto) s.RawLoadAs = AddWrapping(s.RawLoadAs, 2);
  // Below 19 the colour modes were stored under older key names, read from the
  // document already loaded rather than reopening the file. (With no file Cfg is 19 anyway.)
  if (s.Cfg < 19 && doc) {
    if (const std::string* v = doc->Find("Input", "PSD Color Model"))
      if (const int32_t mode = ReadAtoi(*v); mode != 0) s.PsdColorMode = mode;
    if (const std::string* v = doc->Find("Output", "TIFF Color Model"))
      if (const int32_t mode = ReadAtoi(*v); mode != 0) s.TiffColorMode = mode;
  }
}

// The primary list whose per-format keys a group writes: the input types for the input
// group, the output formats for the output group; other groups have no per-format keys.
const std::vector<std::string>* FormatList(std::string_view group) {
  if (group == "Input") return &PrimaryInputExtensions();
  if (group == "Output") return &PrimaryOutputExtensions();
  return nullptr;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string ConfigFolder() {
  return BaseFolder() + kMakerWord + "/" + kShortProductId + "/";
}

std::string EnsureConfigFolder() {
  const std::string base = BaseFolder();
  const std::string maker = base + kMakerWord + "/";
  const std::string product = maker + kShortProductId + "/";
  struct stat st {};
  if (::stat(base.c_str(), &st) != 0) ::mkdir(base.c_str(), 0700);
  if (::stat(maker.c_str(), &st) != 0) ::mkdir(maker.c_str(), 0777);
  if (::stat(product.c_str(), &st) != 0) ::mkdir(product.c_str(), 0777);
  return product;
}

void LoadSettingsFromDocument(Settings& s, const IniDocument* doc) {
  if (!doc) {
    ResetSettings(s, false);
  } else {
    // Computed missing-key defaults come second, as in ResetSettings: they may depend on
    // fields read in the first pass.
    for (const FieldRow& row : SettingsTable()) {
      if (!row.Stored()) continue;
      if (const std::string* raw = doc->Find(row.group, row.key)) SetFromStored(s, row, *raw);
      else if (row.missing) SetFieldFromText(s, row, row.missing);
      else if (row.dyn == Dyn::None) SetFieldFromText(s, row, row.deflt);
    }
    for (const FieldRow& row : SettingsTable())
      if (row.Stored() && !row.missing && row.dyn != Dyn::None && !doc->Find(row.group, row.key))
        SetDefault(s, row, false);
  }
  Migrate(s, doc);
  if (EqualNoCase(s.CsvDelimiter, "tab")) s.CsvDelimiter = "\t";
  else if (EqualNoCase(s.CsvDelimiter, "space")) s.CsvDelimiter = " ";
  else if (EqualNoCase(s.CsvDelimiter, "crlf")) s.CsvDelimiter = "\r\n";
}

void LoadSettings(Settings& s, const std::string& path) {
  IniDocument doc;
  const bool opened = ReadIniFile(path, doc);
  LoadSettingsFromDocument(s, opened ? &doc : nullptr);
}

namespace {

// What a save writes, fixed by the table and the primary lists: the groups in the order of
// their first appearance, each with its rows in writing order.
struct SaveGroup {
  std::string_view name;
  std::vector<const FieldRow*> rows;
};

std::vector<SaveGroup> MakeSavePlan() {
  const auto& table = SettingsTable();
  std::vector<SaveGroup> plan;
  for (const FieldRow& row : table) {
    if (!row.Stored() || row.persist == Persist::ReadOnly) continue;
    bool seen = false;
    for (const SaveGroup& g : plan) seen = seen || g.name == row.group;
    if (!seen) plan.push_back(SaveGroup{row.group, {}});
  }
  for (SaveGroup& group : plan) {
    const std::vector<std::string>* formats = FormatList(group.name);
    auto inGroup = [&](const FieldRow& row) {
      return row.Stored() && row.persist != Persist::ReadOnly && row.group == group.name;
    };
    auto formatWritten = [&](const FieldRow& row) {
      if (*row.format == '\0') return true;
      if (!formats) return false;
      for (const std::string& f : *formats)
        if (f == row.format) return true;
      return false;
    };
    // The group's own keys, then the keys of each primary format in the list's order, then
    // the keys marked late; table order within each part.
    for (const FieldRow& row : table)
      if (inGroup(row) && !row.late && *row.format == '\0') group.rows.push_back(&row);
    if (formats)
      for (const std::string& f : *formats)
        for (const FieldRow& row : table)
          if (inGroup(row) && !row.late && f == row.format) group.rows.push_back(&row);
    for (const FieldRow& row : table)
      if (inGroup(row) && row.late && formatWritten(row)) group.rows.push_back(&row);
  }
  return plan;
}

// The text of a field that is always written as its default.
std::string DefaultText(const FieldRow& row) {
  Settings scratch;
  SetFieldFromText(scratch, row, row.deflt);
  return FieldText(scratch, row);
}

}  // namespace

std::string SettingsFileText(const Settings& s) {
  static const std::vector<SaveGroup> plan = MakeSavePlan();
  std::string out = "\xEF\xBB\xBF\r\n";
  for (const SaveGroup& group : plan) {
    out += "[";
    out += group.name;
    out += "]\r\n";
    for (const FieldRow* row : group.rows) {
      if (row->persist == Persist::Geometry && s.SaveWindowPosition == 0) continue;
      out += row->key;
      out += " = ";
      out += row->persist == Persist::AlwaysDefault ? DefaultText(*row) : FieldText(s, *row);
      out += "\r\n";
    }
    out += "; \r\n";
  }
  return out;
}

bool SaveSettings(const Settings& s, const std::string& path) {
  if (path.empty()) return false;
  const std::string text = SettingsFileText(s);
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkostemp creates the file private (0600); a replaced file keeps its permissions.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here does not undo a completed save.
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace rv
