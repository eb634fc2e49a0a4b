// A batch started from the window.
#include "shell/core/batch_conversion.h"

#include <utility>

#include "engine/batch/queue.h"
#include "text/language_table.h"
#include "text/template.h"

namespace rv::shell {

namespace {

const TextRef kNotComplete{"Msg", "Conversion is not complete", ""};

std::string FilesConverted(const BatchTally& tally) {
  return FillTemplate(GetText("Msg", "Files converted"), std::to_string(tally.converted),
                      std::to_string(tally.total));
}

}  // namespace

std::string& BatchWorkerProgram() {
  static std::string program;
  return program;
}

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
  return PrepareOutput(s, job, loadFont);
}

void BatchTally::Add(const FinishedFile& file) {
  switch (file.status) {
    case BatchStatus::Converted: ++converted; break;
    case BatchStatus::Skipped: ++skipped; break;
    case BatchStatus::Failed:
      ++failed;
      failures.push_back(file);
      break;
    case BatchStatus::NotStarted: return;
  }
  lastInput = file.input;
}

std::string BatchCountsLine(const BatchTally& tally) {
  return FillTemplate(GetText("Msg", "Batch counts"), std::to_string(tally.converted), std::to_string(tally.skipped),
                      std::to_string(tally.failed));
}

ProgressEnd BatchEndTexts(bool stopped, const BatchTally& tally) {
  ProgressEnd end;
  end.status = GetText("Msg", stopped ? "Conversion is not complete" : "Conversion complete");
  end.title = end.status + " " +
              FillTemplate(GetText("Msg", "Progress"), std::to_string(tally.Finished()), std::to_string(tally.total));
  end.line = FilesConverted(tally);
  end.fullBar = !stopped;
  return end;
}

std::string FailedFilesText(const BatchTally& tally) {
  std::string text;
  for (const FinishedFile& file : tally.failures) text += file.input + ": " + file.reason + "\n";
  return text;
}

BatchConversion::BatchConversion(const Settings& s, const ConversionJob& job, std::vector<std::string> inputs)
    : s_(s), job_(job), inputs_(std::move(inputs)), workerProgram_(BatchWorkerProgram()) {}

BatchConversion::~BatchConversion() {
  Stop();
  Hold(false);
  if (thread_.joinable()) thread_.join();
}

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
  const BatchQueue queue = BuildBatchQueue(inputs_, queueOptions);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    total_ = queue.tasks.size() + queue.missing.size();
    for (const std::string& missing : queue.missing)
      pending_.push_back({missing, BatchStatus::Failed, "", "no such file or folder"});
  }
  notify();

  if (!queue.tasks.empty()) {
    BatchOptions options;
    options.jobs = s_.Jobs;
    // A hand-edited config.ini may hold any number; the command line refuses those.
    options.ifExists = s_.IfExists >= 0 && s_.IfExists <= 2 ? static_cast<IfExists>(s_.IfExists) : IfExists::Overwrite;
    options.workerProgram = workerProgram_;
    BatchRun run(s_, job_, options);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      run_ = &run;
    }
    if (stop_) run.Stop();
    run.Run(
        queue.tasks,
        [&](const BatchFileResult& r) {
          if (r.status != BatchStatus::NotStarted) Push({r.task->input, r.status, r.output, r.reason});
          WaitWhileHeld();
        },
        [&] { WaitWhileHeld(); });
    std::lock_guard<std::mutex> lock(mutex_);
    run_ = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
  }
  notify();
}

void BatchConversion::Push(FinishedFile file) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(file));
  }
  if (notify_) notify_();
}

void BatchConversion::WaitWhileHeld() {
  std::unique_lock<std::mutex> lock(mutex_);
  released_.wait(lock, [this] { return !held_; });
}

BatchConversion::News BatchConversion::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  News news;
  if (total_ && !totalTaken_) {
    news.total = total_;
    totalTaken_ = true;
  }
  news.finished.swap(pending_);
  news.ended = ended_;
  return news;
}

void BatchConversion::Stop() {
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
