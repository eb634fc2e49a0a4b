#include "engine/batch/queue.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "engine/job.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

// One spelling per file: "./a//b/c.cr2" and "$PWD/a/b/c.cr2" are the same file. Links are
// kept as named, so the output name follows what the user gave.
std::string CleanPath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

std::string FolderWithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// file -> sub-folder; the first way a file is reached decides its sub-folder.
using Found = std::map<std::string, std::string>;

void AddFolder(const std::string& folder, bool recursive, Found& found, std::set<std::string>& irregular) {
  std::error_code ec;
  const std::string root = FolderWithSlash(CleanPath(folder));
  const auto options = fs::directory_options::skip_permission_denied;
  auto visit = [&](const fs::directory_entry& entry) {
    std::error_code e;
    if (!HasInputExtension(entry.path().filename().string())) return;
    if (!entry.is_regular_file(e)) {
      // A folder named like a RAW file is just a folder; anything else would hang or fail a worker.
      if (!entry.is_directory(e)) irregular.insert(CleanPath(entry.path().string()));
      return;
    }
    const std::string file = CleanPath(entry.path().string());
    const std::string parent = FolderWithSlash(entry.path().parent_path().lexically_normal().string());
    found.emplace(file, parent.size() > root.size() ? parent.substr(root.size()) : std::string());
  };
  if (recursive) {
    for (fs::recursive_directory_iterator it(root, options, ec), end; !ec && it != end; it.increment(ec))
      visit(*it);
  } else {
    for (fs::directory_iterator it(root, options, ec), end; !ec && it != end; it.increment(ec)) visit(*it);
  }
}

}  // namespace

BatchQueue BuildBatchQueue(const std::vector<std::string>& inputs, const QueueOptions& options) {
  BatchQueue queue;
  Found found;
  std::set<std::string> irregular;
  for (const std::string& input : inputs) {
    std::error_code ec;
    const fs::file_status status = fs::status(input, ec);
    if (fs::is_directory(status)) AddFolder(input, options.recursive, found, irregular);
    else if (fs::is_regular_file(status)) found.emplace(CleanPath(input), std::string());  // named files keep any extension
    else if (fs::exists(status) || ec.value() == ELOOP) irregular.insert(CleanPath(input));
    else queue.missing.push_back(input);
  }
  queue.irregular.assign(irregular.begin(), irregular.end());
  // Two names of one file (a hard or symbolic link) convert it once, under the first name.
  std::set<std::pair<dev_t, ino_t>> seen;
  for (auto it = found.begin(); it != found.end();) {
    struct stat st {};
    const bool known = stat(it->first.c_str(), &st) == 0 && !seen.emplace(st.st_dev, st.st_ino).second;
    it = known ? found.erase(it) : std::next(it);
  }
  queue.total = found.size();
  const int count = std::max(options.shardCount, 1);
  std::size_t position = 0;
  for (const auto& [file, subFolder] : found) {  // std::map: byte order
    if (static_cast<int>(position % static_cast<std::size_t>(count)) == options.shardIndex - 1) {
      QueuedTask task;
      task.position = position;
      task.input = file;
      task.subFolder = subFolder;
      task.fileNumber = static_cast<int32_t>(position + 1);
      task.randomNumber = DrawRandomNumber();
      queue.tasks.push_back(std::move(task));
    }
    ++position;
  }
  return queue;
}

std::vector<std::string> ReadInputList(std::istream& in) {
  std::vector<std::string> paths;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    paths.push_back(line);
  }
  return paths;
}

bool ParseShard(const std::string& text, int& index, int& count) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [p1, e1] = std::from_chars(begin, begin + slash, index);
  auto [p2, e2] = std::from_chars(begin + slash + 1, end, count);
  if (e1 != std::errc() || p1 != begin + slash || e2 != std::errc() || p2 != end) return false;
  return count >= 1 && index >= 1 && index <= count;
}

}  // namespace rv
