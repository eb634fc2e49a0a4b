// Recent output folders, the input-file follow-up and the picker filter.
#include "shell/core/recent_folders.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <system_error>

#include "settings/ini_reader.h"
#include "text/strings.h"

namespace rv::shell {

namespace {

// Each entry is the checksum step for one byte value, worked out bit by bit at compile time, so
// that Crc32 needs one lookup per byte.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

// The register starts with all bits set and is inverted at the end, so empty text gives 0.
uint32_t Crc32(std::string_view text) {
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : text) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Case and trailing slashes do not count: "/Photos/out/" and "/photos/OUT" are the same folder
// here.
bool SameRecentFolder(std::string_view a, std::string_view b) {
  // "/photos/out" and "/photos/out/" name one folder; "/" itself keeps its slash.
  const auto bare = [](std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    return folder;
  };
  return Crc32(AsciiUpper(bare(a))) == Crc32(AsciiUpper(bare(b)));
}

// Walks the fields from the left without splitting the whole list. In "/a", TAB, TAB, "/b", index
// 1 gives "" and index 2 gives "/b", so an empty result does not mean that the list has ended.
std::string RecentOutputFolder(const Settings& s, int i) {
  if (i < 0) return {};
  std::string_view list = s.RecentOutFolders;
  for (int field = 0;; ++field) {
    const size_t tab = list.find('\t');
    if (field == i) return TrimBlanks(list.substr(0, tab));
    if (tab == std::string_view::npos) return {};
    list.remove_prefix(tab + 1);
  }
}

// Puts folder in front and refills the list from the old one, up to OutFoldersNumber entries. With
// a limit of 3 and the list /a, /b, /c, adding /d gives /d, /a, /b, while adding /b gives /b, /a,
// /c. A limit of 0 or less still keeps the new folder.
bool AddRecentOutputFolder(Settings& s, const std::string& folder) {
  if (folder.empty()) return false;
  std::string list = folder;
  int count = 1;
  const int number = s.OutFoldersNumber;
  std::vector<std::string> kept{folder};
  for (int i = 0; i < number; ++i) {
    const std::string item = RecentOutputFolder(s, i);  // s still holds the old list
    // Two spellings of one folder in a hand-edited list ("/out" and "/out/") keep the first.
    const bool again = std::any_of(kept.begin(), kept.end(), [&](const std::string& k) { return SameRecentFolder(k, item); });
    if (!item.empty() && count < number && !again) {
      list += '\t';
      list += item;
      kept.push_back(item);
      ++count;
    }
  }
  // Assigned only after the loop, since RecentOutputFolder reads the old list from s on each pass.
  s.RecentOutFolders = list;
  return true;
}

// A list made only of blank fields gives content without items, which is not the same as nullopt.
// The selection stays 0 when no item equals outputFolder.
std::optional<FolderListContent> OutputFolderListContent(const Settings& s, const std::string& outputFolder) {
  if (s.RecentOutFolders.empty()) return std::nullopt;
  FolderListContent content;
  for (int i = 0; i < s.OutFoldersNumber; ++i) {
    std::string item = RecentOutputFolder(s, i);
    if (item.empty()) continue;
    // One item per folder, however config.ini spells it twice.
    if (std::any_of(content.items.begin(), content.items.end(),
                    [&](const std::string& shown) { return SameRecentFolder(shown, item); }))
      continue;
    // An empty field in a hand-edited list leaves no gap: the item goes to the end.
    if (item == outputFolder) content.selected = static_cast<int>(content.items.size());
    content.items.push_back(std::move(item));
  }
  return content;
}

// "/a/b.raw" gives "/a/", and "/a/" comes back unchanged.
std::string FolderPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash + 1));
}

bool FollowInputFolder(const std::string& path, const std::string& folderListText, Settings& s,
                       ConversionJob& job) {
  if (!folderListText.empty()) return false;
  // A folder already set as the job's input takes precedence over the folder of path.
  const std::string folder = job.InputFolder.empty() ? FolderPart(path) : job.InputFolder;
  // A missing input's folder may not exist either: nothing to write into, nothing to remember.
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return false;
  // A bare file name has no folder part: nothing is recorded then, but the output folder is still
  // cleared and the result is true.
  AddRecentOutputFolder(s, folder);
  job.OutputFolder = folder;
  return true;
}

std::string InputFileFilter(const std::vector<std::string>& extensions, const OrderedFormatTable& table,
                            const std::string& allSupportedText, const std::string& allFilesText) {
  std::string all;
  // The map sorts by description, so the order of first appearance needs its own list.
  std::vector<std::string> order;                 // descriptions in first-seen order
  std::map<std::string, std::string> patterns;    // description -> its patterns
  for (const std::string& ext : extensions) {
    const std::string pattern = "*." + ext;
    if (!all.empty()) all += ';';
    all += pattern;
    // Extensions the table does not know share one group with an empty description.
    const FormatEntry* entry = table.Find(ext);
    const std::string description = entry ? entry->Description : std::string();
    auto [it, added] = patterns.emplace(description, pattern);
    if (added) order.push_back(description);
    else it->second = pattern + ";" + it->second;  // the new pattern goes in front
  }
  // For jpg and jpeg under one description, the combined field reads "*.jpg;*.jpeg" but the
  // description's own field reads "*.jpeg;*.jpg".
  std::string filter = allSupportedText + "|" + all + "|";
  for (const std::string& description : order) filter += description + "|" + patterns[description] + "|";
  filter += allFilesText + " (*.*)|*.*";
  return filter;
}

// Relies on descriptions that contain no "|", because each bar switches between description and
// patterns.
std::string CaseInsensitiveFilter(std::string_view filter) {
  std::string out;
  bool pattern = false;  // fields alternate: description, patterns, description, ...
  for (const char c : filter) {
    if (c == '|') {
      pattern = !pattern;
      out += c;
      continue;
    }
    const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
    if (!pattern || !(lower || upper)) {
      out += c;
      continue;
    }
    out += '[';
    out += AsciiLower(c);
    out += AsciiUpper(c);
    out += ']';
  }
  return out;
}

std::string OutputPickerStart(const std::string& folderListText, const ConversionJob& job) {
  // The text is cut at its last slash: "/photos/out/" starts in that folder, "/photos/out" in
  // "/photos/".
  if (!folderListText.empty()) return FolderPart(folderListText);
  return job.OutputFolder;
}

// The check comes before any change, so a refused path leaves both the settings and the job as
// they were.
bool TakePickedOutputFolder(const std::string& path, Settings& s, ConversionJob& job) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_directory(path, ec)) return false;
  AddRecentOutputFolder(s, path);
  job.OutputFolder = path;
  return true;
}

}  // namespace rv::shell
