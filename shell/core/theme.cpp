/*
 * Finds theme archives in the theme folder and lays their pictures over the ones already loaded.
 * ListThemes fills a process-wide list of keys and display names, which LoadTheme consults when
 * the chosen theme has no archive, so the list must be filled first for that fallback to work.
 * LoadTheme reads an archive twice: first theme.cfg, then the entries that theme.cfg leads to,
 * whose bytes go to SetPicturePng by image number.
 */
#include "shell/core/theme.h"

#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/load/file_info.h"
#include "formats/product.h"
#include "settings/ini_reader.h"
#include "settings/settings.h"
#include "shell/core/archive.h"
#include "shell/core/data_folder.h"
#include "shell/core/pictures.h"
#include "text/strings.h"

namespace rv {

namespace {

constexpr const char* kConfigEntry = "theme.cfg";

// names is sorted by key, while last is whichever archive the directory walk met last, so it need
// not be the last key in names.
struct ThemeList {
  std::map<std::string, std::string> names;
  std::string last;
};

ThemeList& Themes() {
  static ThemeList list;
  return list;
}

std::string_view TrimChar(std::string_view s, char c) {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  while (!s.empty() && s.back() == c) s.remove_suffix(1);
  return s;
}

// The lead byte sets the length of a character and the rest must be continuation bytes. A Latin-1
// name ending in E9 fails, because E9 announces three bytes and the text stops after one.
bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// Display names reach the window as UTF-8. A name written in UTF-8 stays as it is; any
// other bytes are taken as Latin-1, the single-byte code page of the configuration files.
std::string DisplayText(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
}

std::string ArchivePath(const std::string& key) { return ThemeFolder() + key + ".zip"; }

// theme.cfg of an archive: "" when it has none; nullopt when the archive is no zip.
std::optional<std::string> ReadConfig(const std::string& path) {
  if (!IsNonEmptyFile(path)) return std::nullopt;
  auto contents = ReadZip(path, [](const std::string& name) { return name == kConfigEntry; });
  if (!contents) return std::nullopt;
  auto it = contents->find(kConfigEntry);
  return it == contents->end() ? std::string() : std::move(it->second);
}

}  // namespace

// Looks for the key between the section's header and the next "[", at the start of a line. In
// section Theme, the line "Name = Dark = x" gives "Dark", because the value stops at a second "=".
// Lines must end with CR LF; a last line without it gives "".
std::string ThemeValue(std::string_view text, std::string_view section, std::string_view key) {
  // theme.cfg keeps its own, looser rules (see theme.h), not those of config.ini's reader.
  // ASCII folding keeps every position, so the folded copy locates and the text supplies.
  const std::string folded = AsciiLower(text);
  const std::size_t s = folded.find("[" + AsciiLower(section) + "]");
  if (s == std::string::npos) return "";
  std::size_t e = folded.find('[', s + 1);
  if (e == std::string::npos) e = folded.size();
  const std::size_t k = folded.find("\r\n" + AsciiLower(key), s);
  if (k == std::string::npos || k <= s || k >= e) return "";
  // Searching from k + 1 steps over the line break that was matched in front of the key.
  const std::size_t end = folded.find("\r\n", k + 1);
  if (end == std::string::npos) return "";
  const std::string_view line = text.substr(k, end - k);
  const std::size_t first = line.find('=');
  if (first == std::string_view::npos) return "";
  const std::size_t second = line.find('=', first + 1);
  std::string_view value =
      line.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  for (char c : {' ', '\t', '\r', '\n'}) value = TrimChar(value, c);
  return std::string(value);
}

// "Help" at 16 becomes "Help_16.png", while "my.PNG" is used as it stands. An empty value, as for
// a missing key, becomes "_16.png".
std::string ThemeEntryName(std::string_view value, int pixelSize) {
  if (AsciiLower(value).find(".png") != std::string::npos) return std::string(value);
  return std::string(value) + "_" + std::to_string(pixelSize) + ".png";
}

// Callers can change the folder through the reference; it must end with "/" because ArchivePath
// appends the key directly.
std::string& ThemeFolder() {
  static std::string folder = DataFolder() + "gfx/";
  return folder;
}

// The key stands in for the name only when the configuration cannot be read from the archive.
std::string ThemeDisplayName(const std::string& key) {
  // The whole theme.cfg is read, so a Name line anywhere in the file counts.
  const std::optional<std::string> config = ReadConfig(ArchivePath(key));
  return config ? DisplayText(ThemeValue(*config, "Theme", "Name")) : key;
}

const std::map<std::string, std::string>& InstalledThemes() { return Themes().names; }

const std::string& LastListedTheme() { return Themes().last; }

void ListThemes() {
  ThemeList& list = Themes();
  list = {};
  std::error_code ec;
  // The error-code forms end the loop instead of throwing, so a missing folder just leaves the
  // list empty.
  for (auto it = std::filesystem::directory_iterator(ThemeFolder(), ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    constexpr std::string_view kExtension = ".zip";
    if (name.size() < kExtension.size() || !name.ends_with(kExtension)) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string key = name.substr(0, name.size() - kExtension.size());
    list.names[key] = ThemeDisplayName(key);
    list.last = key;
  }
}

void LoadTheme(bool buttons, bool menuIcons, bool toolBarIcons) {
  std::error_code ec;
  // A theme whose archive is gone is replaced in the settings themselves, so later readers of
  // UiTheme see the substitute.
  if (!std::filesystem::exists(ArchivePath(gSettings.UiTheme), ec) && !InstalledThemes().empty())
    gSettings.UiTheme = LastListedTheme();
  const std::string path = ArchivePath(gSettings.UiTheme);
  const std::optional<std::string> config = ReadConfig(path);
  if (!config) return;

  struct Table {
    bool selected;
    const std::map<std::string, int>& images;
    const char* section;
    int pixelSize;
  };
  // Menu and toolbar share the "Icons" section but not the size: at UiSize 2 the value "Help"
  // means Help_16.png for the menu and Help_32.png for the toolbar.
  const Table tables[] = {
      {buttons, ButtonImages(), "Buttons", 16},
      {menuIcons, MenuIcons(), "Icons", 16},
      {toolBarIcons, ToolBarIcons(), "Icons", IconSize(gSettings.UiSize)},
  };
  std::vector<std::pair<int, std::string>> wanted;  // image number, entry name
  // Several numbers may want the same entry; the set serves as the filter for the archive, while
  // wanted keeps every pairing.
  std::set<std::string> entries;
  for (const Table& table : tables) {
    if (!table.selected) continue;
    for (const auto& [name, number] : table.images) {
      wanted.emplace_back(number, ThemeEntryName(ThemeValue(*config, table.section, name), table.pixelSize));
      entries.insert(wanted.back().second);
    }
  }
  if (wanted.empty()) return;
  const auto pictures = ReadZip(path, [&](const std::string& name) { return entries.contains(name); });
  if (!pictures) return;
  // A number whose entry is absent or does not decode keeps the picture it had, so a theme may
  // cover only some of them.
  for (const auto& [number, entry] : wanted)
    if (auto it = pictures->find(entry); it != pictures->end())
      SetPicturePng(number, PngBytes(it->second.begin(), it->second.end()));
}

}  // namespace rv
