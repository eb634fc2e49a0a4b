#include "engine/batch/worker_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "engine/batch/protocol.h"
#include "engine/batch/worker_memory.h"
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

// Fault injection for the tests: a worker that meets a file with the text of variable in its
// name dies the way a decoder crash kills it (..._CRASH), is killed once its save has made the
// temporary file (..._KILL_SAVING), or sends a broken result (..._GARBLE).
bool FaultRequestedFor(const char* variable, const std::string& file) {
  const char* marker = std::getenv(variable);
  return marker && *marker && file.find(marker) != std::string::npos;
}

// The state a kill -9 in the middle of a save leaves: the temporary file of the atomic save.
[[noreturn]] void KilledWhileSaving(const std::string& output) {
  const std::size_t slash = output.rfind('/');
  std::string temporary = output.substr(0, slash + 1) + "." + output.substr(slash + 1) + ".tmp-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd >= 0 && write(fd, "partial", 7) < 0) {
  }
  std::raise(SIGKILL);
  std::abort();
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

  bool open = SendMessage(fd, ReadyMessage());
  while (open && ReceiveMessage(fd, m) && KindOf(m) == MessageKind::Task) {
    lines.clear();
    const std::optional<WorkerTask> sent = ReadTask(m);
    if (!sent) {
      BatchFileResult broken;
      broken.status = BatchStatus::Failed, broken.reason = "the batch sent a broken task";
      open = SendMessage(fd, DoneMessage(broken));
      continue;
    }
    FileTask task = TaskOf(job, sent->task.input, sent->task.subFolder);
    if (!sent->outputFolder.empty()) task.OutputFolder = sent->outputFolder;
    task.FileNumber = sent->task.fileNumber;
    task.RandomNumber = sent->task.randomNumber;
    if (FaultRequestedFor("RAWVELIN_TEST_WORKER_CRASH", task.InputFile)) std::raise(SIGSEGV);

    const OutputClaim claim = [&](const std::string& wanted) -> ClaimAnswer {
      Message answer;
      std::optional<OutputClaimResult> result;
      if (!SendMessage(fd, ClaimMessage(wanted)) || !ReceiveMessage(fd, answer) ||
          !(result = ReadClaimAnswer(answer))) {
        open = false;
        return {std::nullopt, "the batch has gone", ""};
      }
      if (result->path && FaultRequestedFor("RAWVELIN_TEST_WORKER_KILL_SAVING", task.InputFile))
        KilledWhileSaving(*result->path);
      return *result;
    };
    const auto start = std::chrono::steady_clock::now();
    const FileResult file = ConvertAndReport(s, job, task, debug, claim);
    const FileOutcome& outcome = file.outcome;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

    BatchFileResult done;
    done.status = StatusOf(outcome);
    if (outcome.Converted() || outcome.Skipped()) done.output = file.OutputFile;
    done.reason = outcome.reason, done.note = outcome.note;
    done.width = outcome.width, done.height = outcome.height;
    done.milliseconds = ms.count();
    done.debugLines = lines;
    Message message = DoneMessage(done);
    if (FaultRequestedFor("RAWVELIN_TEST_WORKER_GARBLE", task.InputFile)) message[5] = "garbled";
    open = open && SendMessage(fd, message);
    // From the next file on: only a worker that goes on to one gains from keeping its buffers.
    KeepLargeBuffersBetweenFiles();
  }
  ConsoleSinkForTests() = nullptr;
  if (font) FreeWatermarkFont();
  return 0;
}

}  // namespace rv
