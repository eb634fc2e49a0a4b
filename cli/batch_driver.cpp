#include "cli/batch_driver.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

#include <unistd.h>

#include "cli/debug_report.h"
#include "cli/driver.h"
#include "cli/settings_check.h"
#include "engine/batch/batch_run.h"
#include "engine/batch/queue.h"
#include "engine/batch/report.h"
#include "engine/console.h"
#include "engine/failure_line.h"
#include "engine/load/file_info.h"
#include "engine/job.h"
#include "engine/finish/output.h"
#include "text/language_table.h"
#include "text/template.h"

namespace rv {
namespace {

BatchRun* gRunning = nullptr;
volatile std::sig_atomic_t gSignal = 0;

void OnStopSignal(int signal) {
  gSignal = signal;
  if (gRunning) gRunning->Stop();
}

// SIGINT and SIGTERM stop the batch between files for as long as it runs.
class StopSignals {
 public:
  explicit StopSignals(BatchRun& run) {
    gRunning = &run;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    gRunning = nullptr;
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction oldInt_ {}, oldTerm_ {};
};

// The line on standard error that rewrites itself while a batch runs on a terminal.
class ProgressLine {
 public:
  ProgressLine(bool shown, std::size_t total) : shown_(shown), total_(total) {}
  void Update(std::size_t done) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    if (drawn_ && done == lastDone_ && now - lastDrawn_ < std::chrono::milliseconds(250)) return;
    lastDone_ = done, lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? done / seconds : 0;
    char text[160];
    if (rate > 0 && done < total_)
      std::snprintf(text, sizeof text, "\r\033[K%zu of %zu files, %.1f files/s, %.0f s left", done, total_, rate,
                    (total_ - done) / rate);
    else
      std::snprintf(text, sizeof text, "\r\033[K%zu of %zu files", done, total_);
    Write(text);
    drawn_ = true;
  }
  // Before a line of standard output: the terminal shows both streams on one screen.
  void Clear() {
    if (shown_ && drawn_) Write("\r\033[K");
    drawn_ = false;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static void Write(const char* text) {
    if (write(STDERR_FILENO, text, std::char_traits<char>::length(text)) < 0) {
    }
  }
  bool shown_;
  std::size_t total_;
  bool drawn_ = false;
  std::size_t lastDone_ = 0;
  Clock::time_point start_ = Clock::now(), lastDrawn_;
};

std::string StatusLine(const BatchFileResult& r) {
  const std::string& input = r.task->input;
  switch (r.status) {
    case BatchStatus::Converted:
      return "[OK] " + input + " -> " + r.output + (r.note.empty() ? "" : " (" + r.note + ")");
    case BatchStatus::Skipped: return "[SKIPPED] " + input + ": " + r.reason;
    case BatchStatus::Failed: return FailureLine(input, r.reason);
    case BatchStatus::NotStarted: break;
  }
  return {};
}

// Every input of the run: the -i values, then the lines of each list. Empty with an error
// text when a list cannot be read.
std::vector<std::string> CollectInputs(const RunFlags& flags, std::string& error) {
  std::vector<std::string> inputs = flags.inputs;
  for (const std::string& list : flags.inputLists) {
    if (list == "-") {
      const auto lines = ReadInputList(std::cin);
      inputs.insert(inputs.end(), lines.begin(), lines.end());
      continue;
    }
    std::ifstream in(list);
    if (!in) {
      error = "Error: Invalid input list";
      return {};
    }
    const auto lines = ReadInputList(in);
    inputs.insert(inputs.end(), lines.begin(), lines.end());
  }
  return inputs;
}

struct Tally {
  std::size_t converted = 0, skipped = 0, failed = 0;
};

}  // namespace

bool IsBatchRun(const RunFlags& flags, const Settings& s) {
  if (flags.inputs.size() > 1 || !flags.inputLists.empty() || !flags.shard.empty() || !flags.report.empty())
    return true;
  if (s.IfExists != static_cast<int>(IfExists::Overwrite)) return true;
  return flags.inputs.size() == 1 && IsFolder(flags.inputs.front());
}

int RunBatch(const RunFlags& flags) {
  Settings& s = gSettings;
  ConversionJob& job = gJob;
  const bool quiet = flags.quiet, debug = job.LogMode == "DEBUG";
  auto status = [&](const char* key) {
    if (!quiet) PrintLine(GetText("General", key));
  };
  auto fail = [](const std::string& text) {
    PrintLine(text);
    return kExitError;
  };
  status("Preparing");
  SetQuietRun(quiet);  // failures still show, on standard error

  QueueOptions queueOptions;
  queueOptions.recursive = s.Recursive != 0;
  if (!flags.shard.empty() && !ParseShard(flags.shard, queueOptions.shardIndex, queueOptions.shardCount))
    return fail("Error: Invalid shard value");
  if (s.Jobs < 0) return fail("Error: Invalid jobs value");
  if (s.IfExists < 0 || s.IfExists > 2) return fail("Error: Invalid if-exists value");
  std::string error;
  const std::vector<std::string> inputs = CollectInputs(flags, error);
  if (!error.empty()) return fail(error);

  job.InputFolder.clear();
  if (!job.OutputFolder.empty()) {
    if (debug) PrintLine("Output: " + job.OutputFolder);
    if (auto e = SettleOutputFolder(job); !e.empty()) return fail(e);
  }
  WatermarkFontLease font;
  if (auto e = CheckConversionSettings(s, job, debug, font); !e.empty()) return fail(e);
  BatchReport report;
  if (!flags.report.empty() && !report.Open(flags.report)) return fail("Error: Invalid report file");
  PrepareOutputFormat(job.OutputExtension, s, job);

  status("Importing");
  const BatchQueue queue = BuildBatchQueue(inputs, queueOptions);
  const std::size_t total = queue.tasks.size() + queue.missing.size();
  if (!quiet) PrintLine(FillTemplate(GetText("Msg", "Import complete"), std::to_string(queue.tasks.size())));
  Tally tally;
  for (const std::string& missing : queue.missing) {
    PrintAlert(FailureLine(missing, "no such file or folder"));
    BatchFileResult r;
    r.status = BatchStatus::Failed, r.reason = "no such file or folder";
    report.Add(missing, r);
    ++tally.failed;
  }
  if (queue.tasks.empty()) {
    PrintLine(GetText("Msg", "Conversion is not complete"));
    PrintLine(GetText("Msg", "Empty input files"));
    return kExitNothingConverted;
  }
  status("Converting");

  BatchOptions options;
  options.jobs = s.Jobs;
  options.ifExists = static_cast<IfExists>(s.IfExists);
  BatchRun run(s, job, options);
  ProgressLine progress(!quiet && isatty(STDERR_FILENO), queue.tasks.size());
  std::size_t done = 0;
  {
    StopSignals signals(run);
    run.Run(
        queue.tasks,
        [&](const BatchFileResult& r) {
          report.Add(r.task->input, r);
          if (r.status == BatchStatus::NotStarted) return;
          ++done;
          progress.Clear();
          if (debug)
            for (const std::string& line : r.debugLines) PrintLine(line);
          if (r.status == BatchStatus::Failed) {
            ++tally.failed;
            PrintAlert(StatusLine(r));
          } else {
            ++(r.status == BatchStatus::Converted ? tally.converted : tally.skipped);
            if (!quiet) PrintLine(StatusLine(r));
          }
          progress.Update(done);
        },
        [&] { progress.Update(done); });
  }
  progress.Clear();

  if (tally.converted == 0 && tally.skipped < total) PrintLine(GetText("Msg", "Conversion is not complete"));
  else if (!quiet) PrintLine(GetText("Msg", "Conversion complete"));
  if (!quiet) {
    std::string summary =
        FillTemplate(GetText("Msg", "Files converted"), std::to_string(tally.converted), std::to_string(total));
    if (tally.skipped || tally.failed)
      summary += " (" + std::to_string(tally.skipped) + " skipped, " + std::to_string(tally.failed) + " failed)";
    PrintLine(summary);
  }
  if (gSignal) return gSignal == SIGTERM ? kExitTerminated : kExitInterrupted;
  if (tally.failed == 0) return kExitOk;
  return tally.converted == 0 ? kExitNothingConverted : kExitSomeFailed;
}

}  // namespace rv
