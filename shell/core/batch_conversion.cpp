// A batch started from the window.
#include "shell/core/batch_conversion.h"

#include <utility>

#include "engine/batch/queue.h"
#include "text/language_table.h"
#include "text/template.h"

namespace rv::shell {

namespace {

const TextRef kNotComplete{"Msg", "Conversion is not complete", ""};

}  // namespace

// One string shared by the whole process. A BatchConversion copies it when it is constructed, so a
// change reaches only objects made afterwards.
std::string& BatchWorkerProgram() {
  static std::string program;
  return program;
}

// The output choice goes into the job before the checks, so it is there even when the start is
// refused. A fileCount without a value means the listing is still open and passes; a known 0 is
// refused like an empty queue.
ConversionStart PrepareBatchConversion(const InputQueue& queue, std::optional<std::size_t> fileCount,
                                       const std::string& folderListText, int formatData, Settings& s,
                                       ConversionJob& job, const FontLoader& loadFont) {
  // Each file's sub-folder comes from the folder it was found in, not from the job.
  job.InputFile.clear();
  job.InputFolder.clear();
  TakeOutputChoice(folderListText, formatData, job);
  if (queue.empty() || (fileCount && *fileCount == 0)) {
    ConversionStart r;
    r.status = kNotComplete;
    r.message = {"Msg", "Empty input files", ""};
    return r;
  }
  if (const std::string bad = InvalidBatchSetting(s); !bad.empty()) {
    ConversionStart r;
    r.status = kNotComplete;
    r.message = {"Msg", "Invalid batch setting", bad};
    return r;
  }
  return PrepareOutput(s, job, loadFont);
}

ProgressEnd BatchEndTexts(bool stopped, const BatchTally& tally) {
  ProgressEnd end;
  end.status = BatchEndStatus(stopped, tally);
  end.title = end.status + " " +
              FillTemplate(GetText("Msg", "Progress"), std::to_string(tally.Finished()), std::to_string(tally.total));
  end.line = FilesConvertedLine(tally);
  end.fullBar = !stopped;
  return end;
}

std::string FailedFilesText(const BatchTally& tally) {
  std::string text;
  for (const FailedFile& file : tally.failures) text += file.input + ": " + file.reason + "\n";
  return text;
}

BatchConversion::BatchConversion(const Settings& s, const ConversionJob& job, std::vector<std::string> inputs)
    : s_(s), job_(job), inputs_(std::move(inputs)), workerProgram_(BatchWorkerProgram()) {}

BatchConversion::~BatchConversion() {
  // The order matters: the thread may be waiting in WaitWhileHeld, and join would never return
  // unless Hold(false) woke it first.
  Stop();
  Hold(false);
  if (thread_.joinable()) thread_.join();
}

// notify_ is set before the thread exists, so Run reads it without the lock. Call this once per
// object: assigning over a joinable std::thread ends the program.
void BatchConversion::Start(std::function<void()> notify) {
  notify_ = std::move(notify);
  thread_ = std::thread([this] { Run(); });
}

void BatchConversion::Run() {
  auto notify = [this] {
    if (notify_) notify_();
  };
  // Listing a large folder can take a while: it happens here, never on the window's thread.
  QueueOptions queueOptions;
  queueOptions.recursive = s_.Recursive != 0;
  BatchOptions options = BatchOptionsOf(s_);
  options.workerProgram = workerProgram_;
  Batch batch(s_, job_, options);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    run_ = &batch;
  }
  // A Stop that came before run_ was set found no batch to tell and left only the flag, so it is
  // passed on here.
  if (stop_) batch.Stop();
  std::vector<FinishedFile> missing;
  const std::size_t queued =
      batch.List(inputs_, queueOptions, [&](const BatchFileResult& r) { missing.push_back(r); });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    total_ = batch.Tally().total;
    pending_.insert(pending_.end(), missing.begin(), missing.end());
  }
  notify();

  if (queued > 0) {
    // A file that never starts is counted too: the tally shows it as skipped, as the report does.
    batch.Convert(
        [&](const BatchFileResult& r) {
          // The result is handed over before waiting, so a file that finishes during a hold still
          // reaches the window.
          Push(r);
          WaitWhileHeld();
        },
        [&] { WaitWhileHeld(); });
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // batch dies when Run returns; clearing the pointer under the lock keeps a later Stop from
    // reaching a destroyed object.
    run_ = nullptr;
    ended_ = true;
  }
  notify();
}

void BatchConversion::Push(FinishedFile file) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(file));
  }
  // Called after the lock is released, since a notify that calls Take at once would block on the
  // same mutex.
  if (notify_) notify_();
}

void BatchConversion::WaitWhileHeld() {
  std::unique_lock<std::mutex> lock(mutex_);
  released_.wait(lock, [this] { return !held_; });
}

BatchConversion::News BatchConversion::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  News news;
  // The total is handed over a single time; later calls leave it unset.
  if (total_ && !totalTaken_) {
    news.total = total_;
    totalTaken_ = true;
  }
  news.finished.swap(pending_);
  news.ended = ended_;
  return news;
}

void BatchConversion::Stop() {
  // The flag is set before the lock is taken: either run_ is already there and is stopped below,
  // or Run sees the flag after setting it.
  stop_ = true;
  std::lock_guard<std::mutex> lock(mutex_);
  if (run_) run_->Stop();
}

void BatchConversion::Hold(bool on) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = on;
  }
  if (!on) released_.notify_all();
}

}  // namespace rv::shell
