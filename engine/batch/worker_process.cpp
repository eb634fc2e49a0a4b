#include "engine/batch/worker_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/batch/channel.h"
#include "engine/batch/session.h"
#include "engine/console.h"
#include "engine/job.h"
#include "engine/finish/output.h"
#include "engine/steps/steps.h"
#include "engine/worker.h"
#include "formats/format_tables.h"
#include "settings/settings.h"
#include "text/language_table.h"

namespace rv {
namespace {

const char* StatusWord(const FileOutcome& outcome) {
  return outcome.Converted() ? "ok" : outcome.Skipped() ? "skipped" : "failed";
}

// Fault injection for the tests: a worker that meets a file with this text in its name dies
// the way a decoder crash kills it.
bool CrashRequestedFor(const std::string& file) {
  const char* marker = std::getenv("RAWVELIN_TEST_WORKER_CRASH");
  return marker && *marker && file.find(marker) != std::string::npos;
}

}  // namespace

int RunBatchWorker(int fd) {
  // The batch decides when to stop; a file in progress is always finished.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);

  FillInputFormatTable();
  FillOutputFormatTable();
  ResetConversionJob();
  LoadLanguageTable();
  Settings& s = gSettings;
  ConversionJob& job = gJob;
  ResetSettings(s, true);
  Message m;
  if (!ReceiveMessage(fd, m) || !ApplySession(m, s, job)) return 1;
  job.CommandLineRun = 1;
  PrepareOutputFormat(job.OutputExtension, s, job);
  const bool font = s.DoWatermark == 1 && LoadWatermarkFont(s);
  const bool debug = job.LogMode == "DEBUG";

  // Whatever the conversion prints belongs to the file's block of the report.
  std::vector<std::string> lines;
  ConsoleSinkForTests() = [&lines](std::string_view line) { lines.emplace_back(line); };

  bool open = SendMessage(fd, {"READY"});
  while (open && ReceiveMessage(fd, m) && m.size() == 7 && m[0] == "TASK") {
    lines.clear();
    FileTask task = TaskOf(job, m[2], m[3]);
    if (!m[4].empty()) task.OutputFolder = m[4];
    task.FileNumber = std::atoi(m[5].c_str());
    task.RandomNumber = std::atoi(m[6].c_str());
    if (CrashRequestedFor(task.InputFile)) std::raise(SIGSEGV);

    const OutputClaim claim = [&](const std::string& wanted, std::string& note) -> std::optional<std::string> {
      Message answer;
      if (!SendMessage(fd, {"CLAIM", wanted}) || !ReceiveMessage(fd, answer) || answer.size() != 3) {
        open = false;
        note = "the batch has gone";
        return std::nullopt;
      }
      note = answer[2];
      if (answer[0] != "PATH") return std::nullopt;
      return answer[1];
    };
    const auto start = std::chrono::steady_clock::now();
    const FileResult file = ConvertAndReport(s, job, task, debug, claim);
    const FileOutcome& outcome = file.outcome;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

    const bool named = outcome.Converted() || outcome.Skipped();
    Message done{"DONE", StatusWord(outcome), named ? file.OutputFile : std::string(), outcome.reason,
                 outcome.note, std::to_string(outcome.width), std::to_string(outcome.height),
                 std::to_string(ms.count())};
    done.insert(done.end(), lines.begin(), lines.end());
    open = open && SendMessage(fd, done);
  }
  ConsoleSinkForTests() = nullptr;
  if (font) FreeWatermarkFont();
  return 0;
}

}  // namespace rv
