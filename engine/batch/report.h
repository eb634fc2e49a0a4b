#pragma once
// The batch's job log: one JSON object per input file (JSON Lines), written as each file
// finishes, so the file is complete whenever the run ends.
#include <cstdio>
#include <string>

#include "engine/batch/file_result.h"

namespace rv {

// A JSON string literal of text; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(const std::string& text);

// {"input":...,"output":...,"status":"ok|skipped|failed","reason":...,"width":...,"height":...,"milliseconds":...}
std::string ReportLine(const BatchFileResult& result);

class BatchReport {
 public:
  BatchReport() = default;
  ~BatchReport();
  BatchReport(const BatchReport&) = delete;
  BatchReport& operator=(const BatchReport&) = delete;

  // Creates (or empties) the file; false when it cannot be written.
  bool Open(const std::string& path);
  // Appends the file's line and flushes it; nothing when no report was opened.
  void Add(const BatchFileResult& result);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace rv
