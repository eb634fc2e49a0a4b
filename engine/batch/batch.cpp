/*
 * Checks the batch settings, then lists the inputs and converts them under one tally. List comes
 * before Convert, since it fills the queue and protects the queued files from being overwritten.
 * Failures found while listing and results of the run both enter the tally before the caller's
 * sink.
 */
#include "engine/batch/batch.h"

#include <utility>

#include "formats/keywords.h"

namespace rv {

std::string InvalidBatchSetting(const Settings& s) {
  // 0 passes: the run then chooses the number of workers itself.
  if (s.Jobs < 0) return "jobs";
  if (CodeToKeyword(kFamIfExists, s.IfExists).empty()) return "if-exists";
  return {};
}

BatchOptions BatchOptionsOf(const Settings& s) {
  BatchOptions options;
  options.jobs = s.Jobs;
  // The cast checks nothing, so InvalidBatchSetting has to accept the settings first.
  options.ifExists = static_cast<IfExists>(s.IfExists);
  return options;
}

Batch::Batch(const Settings& s, const ConversionJob& job, BatchOptions options) : run_(s, job, std::move(options)) {
  run_.Rule() = RunWriteRule();  // what the run read before: profiles, input lists, the report
}

bool Batch::Reads(const std::string& path) { return run_.Rule().Protects(path); }

std::size_t Batch::List(const std::vector<std::string>& inputs, const QueueOptions& options, const Sink& onFinished) {
  queue_ = BuildBatchQueue(inputs, options);
  // Inputs that fail below count too: 5 queued, 2 missing and 1 irregular make 8.
  tally_.total = queue_.tasks.size() + queue_.missing.size() + queue_.irregular.size();
  const auto fail = [&](const std::string& input, const char* reason) {
    BatchFileResult r;
    r.input = input, r.status = BatchStatus::Failed, r.reason = reason;
    tally_.Add(r);
    if (onFinished) onFinished(r);
  };
  for (const std::string& missing : queue_.missing) fail(missing, "no such file or folder");
  for (const std::string& irregular : queue_.irregular) fail(irregular, "not a regular file");
  // Every queued file is read by the run, so no output of it may replace one.
  for (const QueuedTask& task : queue_.tasks) run_.Rule().Protect(task.input);
  return queue_.tasks.size();
}

void Batch::Convert(const Sink& onFinished, const std::function<void()>& onTick) {
  // With an empty queue this returns at once and calls neither callback.
  run_.Run(
      queue_.tasks,
      [&](const BatchFileResult& r) {
        tally_.Add(r);
        if (onFinished) onFinished(r);
      },
      onTick);
}

}  // namespace rv
