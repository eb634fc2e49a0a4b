#pragma once
// The batch's job log: one JSON object per input file (JSON Lines), written as each file
// finishes, so the file is complete whenever the run ends. Lines come in the order the files
// finish; "position" gives each queued file's place in the sorted queue (the %n% number, the
// same in every shard), so logs sort back into queue order and shards merge.
#include <cstdio>
#include <string>

#include "engine/batch/file_result.h"

namespace rv {

// A JSON string literal of text; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(const std::string& text);

// {"input":...,"output":...,"status":"ok|skipped|failed","reason":...,"width":...,"height":...,
// "milliseconds":...,"position":...}; position only for a queued file. A name that is not
// UTF-8 also gets "input_base64" or "output_base64": its bytes exactly, in base64.
std::string ReportLine(const BatchFileResult& result);

class BatchReport {
 public:
  BatchReport() = default;
  ~BatchReport();
  BatchReport(const BatchReport&) = delete;
  BatchReport& operator=(const BatchReport&) = delete;

  // Creates (or empties) the file; false when it cannot be written.
  bool Open(const std::string& path);
  // Appends the file's line and flushes it; nothing when no report was opened. False, with
  // Error() saying why, when the line could not be written; every later call is then false.
  bool Add(const BatchFileResult& result);
  const std::string& Error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace rv
