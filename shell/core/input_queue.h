#pragma once
// Several inputs in the main window: what a drop or a pick of several paths queues, how the
// input field words the queue, and which folder the outputs follow. Without the toolkit.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rv::shell {

struct InputQueue {
  std::vector<std::string> inputs;  // files and folders, sorted, each once; folders end with "/"
  std::size_t folders = 0;          // how many of inputs are folders
  // More than one input, or a folder: the batch path. One file keeps the one-file path.
  bool IsBatch() const { return inputs.size() > 1 || folders > 0; }
  bool empty() const { return inputs.empty(); }
};

// What dropped or picked paths queue: folders, and files that the one-file path would take
// (not empty, an input extension); anything else is left out.
InputQueue QueueOfPaths(const std::vector<std::string>& paths);

// The input field's words: "12 files in /photos/card" when every input lies in one folder
// (or the one input is a folder and fileCount, its files, is known), else "3 files and
// 2 folders". Without a known count, a lone folder is shown by its path.
std::string QueueSummary(const InputQueue& queue, std::optional<std::size_t> fileCount);

// The field's tooltip: one input a line, at most maxLines, then "..." and how many more.
std::string QueueTooltip(const InputQueue& queue, std::size_t maxLines = 25);

// The folder the outputs follow when no output folder has been chosen: the first input's
// folder, or the first input itself when it is a folder. Ends with "/".
std::string QueueFollowFolder(const InputQueue& queue);

}  // namespace rv::shell
