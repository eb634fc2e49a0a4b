#pragma once
// What became of one file of a batch, and the one place its status is put into words: the
// worker's message, the report and the tallies all read them from here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/outcome.h"

namespace rv {

enum class BatchStatus : uint8_t { Converted, Skipped, Failed, NotStarted };

struct BatchFileResult {
  std::string input;
  BatchStatus status = BatchStatus::NotStarted;
  std::string output;  // written (or, when skipped, the one that was there)
  std::string reason;  // why it failed or was skipped
  std::string note;    // why a converted file's name differs from the mask's
  std::size_t position = 0;  // in the sorted list of every input, counted from 1; 0 outside it
  unsigned width = 0, height = 0;
  int64_t milliseconds = 0;
  std::vector<std::string> debugLines;  // the file's block of the debug report
};

// "ok", "skipped" or "failed"; a file that never started is "skipped".
const char* StatusWord(BatchStatus status);
// The status of a word of StatusWord; nothing for any other text.
std::optional<BatchStatus> StatusOfWord(std::string_view word);
// The status of a file one conversion round has ended.
BatchStatus StatusOf(const FileOutcome& outcome);

}  // namespace rv
