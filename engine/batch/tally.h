#pragma once
// What has become of a batch's files so far, and the texts that sum it up: the command line's
// last lines and the window's progress window read the same counts and the same text table.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/batch/file_result.h"

namespace rv {

struct FailedFile {
  std::string input;
  std::string reason;
};

struct BatchTally {
  std::size_t total = 0;  // the queued files and the inputs that named nothing
  std::size_t converted = 0, skipped = 0, failed = 0;
  std::size_t notStarted = 0;  // of skipped: never started, the run was stopped
  std::vector<FailedFile> failures;
  std::string lastInput;  // the file that finished last
  // The files a worker or a claim has dealt with: the not started ones are not among them.
  std::size_t Finished() const { return converted + skipped - notStarted + failed; }
  void Add(const BatchFileResult& file);
};

// "Converted: 3, skipped: 0, failed: 1".
std::string BatchCountsLine(const BatchTally& tally);
// "Files converted: 3 of 4".
std::string FilesConvertedLine(const BatchTally& tally);
// The command line's last line: FilesConvertedLine, and the counts when some file was not
// converted: "Files converted: 3 of 5 (1 skipped, 1 failed)".
std::string BatchSummaryLine(const BatchTally& tally);
// The command line's last line of a stopped run: "Conversion stopped: 9 of 15 files converted,
// 6 not started".
std::string BatchStoppedLine(const BatchTally& tally);
// True when the batch ends as "Conversion complete": not stopped, and something was
// converted or every file was skipped because its output exists.
bool BatchComplete(bool stopped, const BatchTally& tally);
// "Conversion complete" or "Conversion stopped", as BatchComplete says.
std::string BatchEndStatus(bool stopped, const BatchTally& tally);

}  // namespace rv
