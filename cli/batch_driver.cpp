#include "cli/batch_driver.h"

#include <chrono>
#include <csignal>
#include <cstdio>

#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/debug_report.h"
#include "cli/driver.h"
#include "cli/settings_check.h"
#include "engine/batch/batch.h"
#include "engine/batch/input_list.h"
#include "engine/batch/queue.h"
#include "engine/batch/report.h"
#include "engine/console.h"
#include "engine/failure_line.h"
#include "engine/load/file_info.h"
#include "engine/job.h"
#include "engine/finish/output.h"
#include "engine/finish/write_rule.h"
#include "text/language_table.h"
#include "text/template.h"

namespace rv {
namespace {

Batch* gRunning = nullptr;
volatile std::sig_atomic_t gSignal = 0;

void OnStopSignal(int signal) {
  gSignal = signal;
  if (gRunning) gRunning->Stop();
}

// SIGINT and SIGTERM stop the batch between files for as long as it runs.
class StopSignals {
 public:
  explicit StopSignals(Batch& run) {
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
  // Columns of the terminal on standard error, asked at each redraw (it may be resized); 0 unknown.
  static std::size_t TerminalWidth() {
    winsize size {};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
  }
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
      std::snprintf(text, sizeof text, "%zu of %zu files, %.1f files/s, %.0f s left", done, total_, rate,
                    (total_ - done) / rate);
    else
      std::snprintf(text, sizeof text, "%zu of %zu files", done, total_);
    // Shorter than the terminal is wide: a line that wraps cannot be taken back by "\r", and
    // each redraw would leave a copy above.
    std::string line = text;
    if (const std::size_t width = TerminalWidth(); width > 0 && line.size() >= width) line.resize(width - 1);
    Write(("\r\033[K" + line).c_str());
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

// A name as a status line shows it: one line whatever bytes it holds. A control byte is
// written as its C escape ("\n", "\t", "\r", else "\xNN"), a backslash doubled.
std::string Shown(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (byte < 0x20 || byte == 0x7F) {
      static const char* hex = "0123456789abcdef";
      out += "\\x", out += hex[byte >> 4], out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string StatusLine(const BatchFileResult& r) {
  const std::string input = Shown(r.input);
  switch (r.status) {
    case BatchStatus::Converted:
      return "[OK] " + input + " -> " + Shown(r.output) + (r.note.empty() ? "" : " (" + Shown(r.note) + ")");
    case BatchStatus::Skipped: return "[SKIPPED] " + input + ": " + Shown(r.reason);
    case BatchStatus::Failed: return FailureLine(input, Shown(r.reason));
    case BatchStatus::NotStarted: break;
  }
  return {};
}

// Every input of the run: the -i values, then the names of each list. Empty with an error
// text when a list cannot be read. The lists are files the run reads: no output replaces one.
std::vector<std::string> CollectInputs(const RunFlags& flags, std::string& error) {
  std::vector<std::string> inputs = flags.inputs;
  for (const RunFlags::InputList& list : flags.inputLists) {
    std::string why;
    if (!ReadInputListFile(list.path, list.nulSeparated, inputs, why)) {
      error = "Error: Invalid input list";
      return {};
    }
    if (list.path != "-") RunWriteRule().Protect(list.path);
  }
  return inputs;
}

// What the checks before the listing settle, held for the whole run.
struct BatchStart {
  QueueOptions queueOptions;
  std::vector<std::string> inputs;
  BatchReport report;
  WatermarkFontLease font;
};

// The checks before anything is listed: the options, the input lists, the output folder,
// the conversion settings and the report. "" or the error line.
std::string PrepareBatch(const RunFlags& flags, Settings& s, ConversionJob& job, BatchStart& start) {
  QueueOptions& queueOptions = start.queueOptions;
  queueOptions.recursive = s.Recursive != 0;
  if (!flags.shard.empty() && !ParseShard(flags.shard, queueOptions.shardIndex, queueOptions.shardCount))
    return "Error: Invalid shard value";
  if (const std::string bad = InvalidBatchSetting(s); !bad.empty()) return "Error: Invalid " + bad + " value";
  std::string error;
  start.inputs = CollectInputs(flags, error);
  if (!error.empty()) return error;

  job.InputFolder.clear();
  if (!job.OutputFolder.empty()) {
    if (job.LogMode == "DEBUG") PrintLine("Output: " + job.OutputFolder);
    if (auto e = SettleOutputFolder(job); !e.empty()) return e;
  }
  if (auto e = CheckConversionSettings(s, job, job.LogMode == "DEBUG", start.font); !e.empty()) return e;
  PrepareOutputFormat(job.OutputExtension, s, job);
  return {};
}

// The report, once the files are listed: never a file the run reads (an input, a list, a
// profile). "" or the error line.
std::string OpenReport(const std::string& path, Batch& batch, BatchReport& report) {
  if (path.empty()) return {};
  if (batch.Reads(path)) return "Error: Invalid report file (a file this run reads)";
  if (!report.Open(path)) return "Error: Invalid report file";
  batch.Protect(path);
  return {};
}

// Runs the listed files, a status line for each as it finishes (failures on standard error),
// with the progress line on a terminal and SIGINT/SIGTERM stopping between files.
void ConvertShowingProgress(Batch& batch, std::size_t queued, bool quiet, bool debug, const Batch::Sink& onFinished) {
  ProgressLine progress(!quiet && isatty(STDERR_FILENO), queued);
  std::size_t done = 0;
  {
    StopSignals signals(batch);
    batch.Convert(
        [&](const BatchFileResult& r) {
          onFinished(r);
          if (r.status == BatchStatus::NotStarted) return;
          ++done;
          progress.Clear();
          if (debug)
            for (const std::string& line : r.debugLines) PrintLine(line);
          if (r.status == BatchStatus::Failed) PrintAlert(StatusLine(r));
          else if (!quiet) PrintLine(StatusLine(r));
          progress.Update(done);
        },
        [&] { progress.Update(done); });
  }
  progress.Clear();
}

int ReportFailure(const BatchReport& report) {
  PrintLine("Error: The report could not be written (" + report.Error() + ")");
  return kExitError;
}

// The last lines and the exit code.
int EndOfBatch(const BatchTally& tally, bool stopped, bool quiet) {
  if (stopped) {
    PrintLine(BatchStoppedLine(tally));  // also quiet: a stopped run always says so
  } else {
    // Quiet, the end is said only when nothing came of the batch.
    if (!quiet || !BatchComplete(false, tally)) PrintLine(BatchEndStatus(false, tally));
    if (!quiet) PrintLine(BatchSummaryLine(tally));
  }
  if (gSignal) return gSignal == SIGTERM ? kExitTerminated : kExitInterrupted;
  if (tally.failed == 0) return kExitOk;
  return tally.converted == 0 ? kExitNothingConverted : kExitSomeFailed;
}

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
  const bool quiet = flags.quiet;
  if (!quiet) PrintLine(GetText("General", "Preparing"));
  SetQuietRun(quiet);  // failures still show, on standard error

  BatchStart start;
  if (std::string e = PrepareBatch(flags, s, job, start); !e.empty()) {
    PrintLine(e);
    return kExitError;
  }
  if (!quiet) PrintLine(GetText("General", "Importing"));
  Batch batch(s, job, BatchOptionsOf(s));
  std::vector<BatchFileResult> unqueued;
  const std::size_t queued =
      batch.List(start.inputs, start.queueOptions, [&](const BatchFileResult& r) { unqueued.push_back(r); });
  if (std::string e = OpenReport(flags.report, batch, start.report); !e.empty()) {
    PrintLine(e);
    return kExitError;
  }
  // A report that cannot be written ends the run once the running files are finished.
  bool reportFailed = false;
  const auto onFinished = [&](const BatchFileResult& r) {
    if (!start.report.Add(r) && !reportFailed) {
      reportFailed = true;
      batch.Stop();
    }
  };
  if (!quiet) PrintLine(FillTemplate(GetText("Msg", "Import complete"), std::to_string(queued)));
  for (const BatchFileResult& r : unqueued) {
    PrintAlert(StatusLine(r));
    onFinished(r);
  }
  if (queued == 0) {
    PrintLine(GetText("Msg", "Conversion is not complete"));
    PrintLine(GetText("Msg", "Empty input files"));
    return reportFailed ? ReportFailure(start.report) : kExitNothingConverted;
  }
  if (!quiet) PrintLine(GetText("General", "Converting"));
  ConvertShowingProgress(batch, queued, quiet, job.LogMode == "DEBUG", onFinished);
  const int code = EndOfBatch(batch.Tally(), batch.Stopping(), quiet);
  return reportFailed ? ReportFailure(start.report) : code;
}

}  // namespace rv
