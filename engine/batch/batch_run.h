#pragma once
// A batch: the queued files converted by worker processes, each file's result reported as
// it finishes. A worker that dies costs only the file it was converting.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/batch/file_result.h"
#include "engine/batch/output_names.h"
#include "engine/batch/queue.h"
#include "engine/finish/write_rule.h"
#include "engine/job.h"
#include "settings/settings.h"

namespace rv {

struct BatchOptions {
  int jobs = 0;                      // worker processes; 0 picks them (AutomaticJobs)
  IfExists ifExists = IfExists::Overwrite;
  std::string workerProgram;         // "" is this program (/proc/self/exe)
  WriteRule rule;                    // the files no output may replace
};

// Online cores, at most the user's own OMP_NUM_THREADS, lowered so that that many conversions
// of the largest queued file fit into the available memory; at least 1, at most the number of
// tasks.
int AutomaticJobs(const std::vector<QueuedTask>& tasks, const Settings& s);
// The rule of AutomaticJobs: cores, lowered so that one conversion of pixels per job fits into
// availableBytes (0: unknown, no lowering); at least 1, at most tasks.
int JobsWithin(int cores, std::size_t tasks, double pixels, double availableBytes);

// Decoder threads per worker: the budget (the user's OMP_NUM_THREADS, else the cores) shared
// among jobs workers, at least 1.
int DecoderThreadsPerWorker(int jobs);

class BatchRun {
 public:
  using FinishedSink = std::function<void(const BatchFileResult&)>;

  BatchRun(const Settings& s, const ConversionJob& job, BatchOptions options);

  // Converts tasks and calls onFinished, on this thread, as each file finishes; onTick runs at
  // least every quarter second. After Stop no file starts, the running ones finish, and each
  // task that never started is reported NotStarted. Returns the number of workers used.
  int Run(const std::vector<QueuedTask>& tasks, const FinishedSink& onFinished,
          const std::function<void()>& onTick = {});

  // The rule the claims follow; add the run's inputs before Run.
  WriteRule& Rule() { return options_.rule; }

  // Safe from a signal handler and from any thread.
  void Stop() { stop_.store(true); }
  bool Stopping() const { return stop_.load(); }

 private:
  const Settings& s_;
  const ConversionJob& job_;
  BatchOptions options_;
  std::atomic<bool> stop_{false};
};

}  // namespace rv
