#pragma once
// The one front of a batch, for the command line and the window alike: which settings it
// accepts, the listing of the inputs, the run and its tally.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/batch/batch_run.h"
#include "engine/batch/file_result.h"
#include "engine/batch/queue.h"
#include "engine/batch/tally.h"
#include "engine/job.h"
#include "settings/settings.h"

namespace rv {

// "" when the batch's settings hold values it knows, else the option whose value it does not:
// "jobs" (below 0) or "if-exists" (not a keyword of its family).
std::string InvalidBatchSetting(const Settings& s);
// The batch options of settings InvalidBatchSetting accepts.
BatchOptions BatchOptionsOf(const Settings& s);

class Batch {
 public:
  using Sink = std::function<void(const BatchFileResult&)>;

  // The settings, job and options must outlive the batch.
  Batch(const Settings& s, const ConversionJob& job, BatchOptions options);

  // Lists the inputs into the queue and the tally's total; each input that names nothing or
  // is not a regular file is counted failed and handed to onFinished. Returns the number of
  // files queued.
  std::size_t List(const std::vector<std::string>& inputs, const QueueOptions& options, const Sink& onFinished);
  // Converts the queued files; onFinished sees each one once the tally has counted it, on
  // this thread, also the ones that never started after Stop.
  void Convert(const Sink& onFinished, const std::function<void()>& onTick = {});

  // True when path is a file the run reads (after List: a queued file too): nothing may
  // write it.
  bool Reads(const std::string& path);
  // A file the run writes itself (the report): no output may replace it either.
  void Protect(const std::string& path) { run_.Rule().Protect(path); }

  // Safe from a signal handler and from any thread.
  void Stop() { run_.Stop(); }
  bool Stopping() const { return run_.Stopping(); }

  const BatchTally& Tally() const { return tally_; }

 private:
  BatchRun run_;
  BatchQueue queue_;
  BatchTally tally_;
};

}  // namespace rv
