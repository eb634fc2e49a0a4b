// Several inputs of the main window.
#include "shell/core/input_queue.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/job.h"
#include "shell/core/recent_folders.h"
#include "text/language_table.h"
#include "text/template.h"

namespace rv::shell {

namespace {

namespace fs = std::filesystem;

// The final "/" is the only mark of a folder in the queue; QueueOfPaths adds it and the functions
// below rely on it.
bool IsFolderPath(const std::string& path) { return !path.empty() && path.back() == '/'; }

// A folder as the field shows it: without its final "/", unless it is the root.
std::string FolderWords(std::string folder) {
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string Count(std::size_t n, const char* one, const char* many) {
  // Zero takes the plural text, filled with "0".
  return n == 1 ? GetText("General", one) : FillTemplate(GetText("General", many), std::to_string(n));
}

std::string Files(std::size_t n) { return Count(n, "Queue one file", "Queue files"); }
std::string Folders(std::size_t n) { return Count(n, "Queue one folder", "Queue folders"); }

}  // namespace

InputQueue QueueOfPaths(const std::vector<std::string>& paths) {
  InputQueue queue;
  for (const std::string& path : paths) {
    std::error_code ec;
    // With an error code, a path that is missing or cannot be examined does not throw; it is
    // neither folder nor regular file and is left out.
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
      queue.inputs.push_back(IsFolderPath(path) ? path : path + "/");
      continue;
    }
    if (!fs::is_regular_file(status) || !HasInputExtension(path)) continue;
    const auto size = fs::file_size(path, ec);
    if (!ec && size > 0) queue.inputs.push_back(path);
  }
  // unique removes only neighbours that are equal, so it needs the sort. A folder given as both
  // "/a" and "/a/" is one entry by now.
  std::sort(queue.inputs.begin(), queue.inputs.end());
  queue.inputs.erase(std::unique(queue.inputs.begin(), queue.inputs.end()), queue.inputs.end());
  // Counted after duplicates are gone, because QueueSummary subtracts it from the number of inputs
  // to get the files.
  queue.folders = static_cast<std::size_t>(std::count_if(queue.inputs.begin(), queue.inputs.end(), IsFolderPath));
  return queue;
}

std::string QueueSummary(const InputQueue& queue, std::optional<std::size_t> fileCount) {
  if (queue.empty()) return {};
  const std::size_t files = queue.inputs.size() - queue.folders;
  // fileCount matters only for a single folder; until it is known the folder stands alone. Other
  // queues count their entries, so two folders and three files are summed up as 3 files and 2
  // folders, whatever the folders hold.
  if (queue.folders == 1 && files == 0) {
    const std::string folder = FolderWords(queue.inputs.front());
    if (!fileCount) return folder;
    return FillTemplate(GetText("General", "Queue in folder"), Files(*fileCount), folder);
  }
  if (queue.folders == 0) {
    const std::string folder = FolderPart(queue.inputs.front());
    // Files are said to be in a folder only when all share the same parent; otherwise just their
    // number is given.
    const bool oneFolder = std::all_of(queue.inputs.begin(), queue.inputs.end(),
                                       [&](const std::string& input) { return FolderPart(input) == folder; });
    if (oneFolder) return FillTemplate(GetText("General", "Queue in folder"), Files(files), FolderWords(folder));
    return Files(files);
  }
  if (files == 0) return Folders(queue.folders);
  return FillTemplate(GetText("General", "Queue and"), Files(files), Folders(queue.folders));
}

std::string QueueTooltip(const InputQueue& queue, std::size_t maxLines) {
  std::string tip;
  const std::size_t shown = std::min(queue.inputs.size(), maxLines);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i) tip += '\n';
    tip += queue.inputs[i];
  }
  // With 12 inputs and maxLines 10, ten paths are followed by "... (+2)".
  if (shown < queue.inputs.size()) tip += "\n... (+" + std::to_string(queue.inputs.size() - shown) + ")";
  return tip;
}

std::string QueueFollowFolder(const InputQueue& queue) {
  if (queue.empty()) return {};
  // The inputs are sorted, so this is the first by byte order, not the first one added. A folder
  // is followed itself, a file by its parent.
  const std::string& first = queue.inputs.front();
  return IsFolderPath(first) ? first : FolderPart(first);
}

}  // namespace rv::shell
