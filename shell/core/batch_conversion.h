#pragma once
// A batch started from the window: its checks, the run on a thread of its own with the
// batch engine's worker processes, and what the progress window shows of it. Without the
// toolkit: the window only shows what Take hands over.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/batch/batch.h"
#include "engine/job.h"
#include "settings/settings.h"
#include "shell/core/conversion_start.h"
#include "shell/core/input_queue.h"

namespace rv::shell {

// The program the window's batches start as workers: "" is this program, the installed
// velinxcmd that the window runs inside. A test binary sets the built velinxcmd.
std::string& BatchWorkerProgram();

// StartConversion's checks for a queue: the queue (fileCount, when the listing is known,
// counts the files it holds), the batch's own settings as the command line checks them,
// then the output folder, resize and watermark checks of the one-file path, with the same
// messages and status texts.
ConversionStart PrepareBatchConversion(const InputQueue& queue, std::optional<std::size_t> fileCount,
                                       const std::string& folderListText, int formatData, Settings& s,
                                       ConversionJob& job, const FontLoader& loadFont = {});

// One file of the batch once it has finished, and what has finished so far: the batch
// front's, the same the command line counts with.
using FinishedFile = BatchFileResult;
using rv::BatchTally;

// What the window shows at the end: "Conversion complete (k/N)" or "Conversion stopped
// (k/N)" with "Files converted: K of N"; a finished run fills the bar.
ProgressEnd BatchEndTexts(bool stopped, const BatchTally& tally);
// One failed file a line: "input: reason".
std::string FailedFilesText(const BatchTally& tally);

class BatchConversion {
 public:
  // Works on copies of the settings and the job, so the window's records are never read
  // from the batch's thread.
  BatchConversion(const Settings& s, const ConversionJob& job, std::vector<std::string> inputs);
  ~BatchConversion();  // stops the batch and waits for it
  BatchConversion(const BatchConversion&) = delete;
  BatchConversion& operator=(const BatchConversion&) = delete;

  // Lists the inputs and converts them on a thread of its own; notify runs on that thread
  // each time Take has something new (the window marshals it to its own thread).
  void Start(std::function<void()> notify);

  struct News {
    std::optional<std::size_t> total;  // once the inputs have been listed
    std::vector<FinishedFile> finished;
    bool ended = false;
  };
  // What happened since the last call; any thread.
  News Take();

  // No new file starts; the running ones finish and the run ends.
  void Stop();
  bool StopRequested() const { return stop_.load(); }
  // While held, no new file starts (running ones go on); for the stop question.
  void Hold(bool on);

 private:
  void Run();
  void Push(FinishedFile file);
  void WaitWhileHeld();

  const Settings s_;
  const ConversionJob job_;
  const std::vector<std::string> inputs_;
  const std::string workerProgram_;
  std::function<void()> notify_;
  std::thread thread_;
  std::atomic<bool> stop_{false};

  std::mutex mutex_;  // guards everything below
  std::condition_variable released_;
  bool held_ = false;
  Batch* run_ = nullptr;
  std::optional<std::size_t> total_;
  bool totalTaken_ = false;
  std::vector<FinishedFile> pending_;
  bool ended_ = false;
};

}  // namespace rv::shell
