#include "engine/batch/batch.h"

#include <utility>

#include "formats/keywords.h"

namespace rv {

std::string InvalidBatchSetting(const Settings& s) {
  if (s.Jobs < 0) return "jobs";
  if (CodeToKeyword(kFamIfExists, s.IfExists).empty()) return "if-exists";
  return {};
}

BatchOptions BatchOptionsOf(const Settings& s) {
  BatchOptions options;
  options.jobs = s.Jobs;
  options.ifExists = static_cast<IfExists>(s.IfExists);
  return options;
}

Batch::Batch(const Settings& s, const ConversionJob& job, BatchOptions options) : run_(s, job, std::move(options)) {}

std::size_t Batch::List(const std::vector<std::string>& inputs, const QueueOptions& options, const Sink& onFinished) {
  queue_ = BuildBatchQueue(inputs, options);
  tally_.total = queue_.tasks.size() + queue_.missing.size();
  for (const std::string& missing : queue_.missing) {
    BatchFileResult r;
    r.input = missing, r.status = BatchStatus::Failed, r.reason = "no such file or folder";
    tally_.Add(r);
    if (onFinished) onFinished(r);
  }
  return queue_.tasks.size();
}

void Batch::Convert(const Sink& onFinished, const std::function<void()>& onTick) {
  run_.Run(
      queue_.tasks,
      [&](const BatchFileResult& r) {
        tally_.Add(r);
        if (onFinished) onFinished(r);
      },
      onTick);
}

}  // namespace rv
