#pragma once
// One file of a run: what the worker hands the pipeline, and what the pipeline hands back.
// The run plan (ConversionJob) is the same for every file and stays read-only meanwhile.
#include <cstdint>
#include <string>

#include "engine/job.h"
#include "engine/outcome.h"
#include "naming/placeholder_values.h"
#include "settings/settings.h"

namespace rv {

struct FileTask {
  std::string InputFile;
  std::string SubFolder;     // relative to the run's InputFolder; empty or ends with "/"
  std::string OutputFolder;  // ends with "/": the run's, unless the batch gives the file its own
  int32_t FileNumber = 1;    // %n%
  int32_t RandomNumber = 0;  // %rnd%
};

// The task of input with the run's output folder and the run's next numbers.
FileTask TaskOf(const ConversionJob& job, std::string input, std::string subFolder);

struct FileResult {
  std::string OutputFile;  // the path written; empty when the file stopped before it was named
  int32_t SourceBpp = 0;   // as loaded, before any step
  int32_t OutputBpp = 0;   // the run's, settled by the bit-depth step when it is automatic
  int32_t ResultWidth = 0, ResultHeight = 0;  // after rotation and resizing
  int32_t FrameNumber = 0;
  FileOutcome outcome;
};

// The placeholders' values for the file as far as the pipeline has gone.
PlaceholderValues NamingValues(const ConversionJob& job, const FileTask& task, const FileResult& file);
// BuildOutputPath for the file as far as the pipeline has gone.
std::string OutputPathOf(const Settings& s, const ConversionJob& job, const FileTask& task, const FileResult& file);

}  // namespace rv
