/*
 * Runs a conversion batch on one thread. The loop takes the entries of gInputFiles in turn, waits
 * at the hold gate, publishes progress for the file about to start and hands its task to
 * ConvertAndReport, which converts it and dates the output. Progress shared with other threads is
 * written under gWorkerMutex, held only for the assignments and never across a conversion. A stop
 * request takes effect between files, so a conversion already begun runs to its end.
 */
#include "engine/worker.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "engine/console.h"
#include "engine/failure_line.h"
#include "engine/finish/file_date.h"
#include "engine/job.h"
#include "engine/outcome.h"
#include "engine/pipeline.h"
#include "engine/worker_gate.h"
#include "formats/sniff.h"
#include "settings/settings.h"

namespace rv {

FileResult ConvertAndReport(const Settings& s, const ConversionJob& job, const FileTask& task, bool debug,
                            const OutputClaim& claim) {
  if (debug) {
    PrintLine("Processing: " + task.InputFile);
    PrintLine("File Format: " + SniffFileType(task.InputFile));
  }
  FileResult file = ConvertCurrentFile(s, job, task, claim);
  const FileOutcome& outcome = file.outcome;
  if (debug && !outcome.loaded.empty()) PrintLine("Loaded: " + outcome.loaded);
  if (outcome) {
    if (debug) PrintLine("[OK] Saving As: " + file.OutputFile);
    ApplyFileTimestamp(s, task.InputFile, file.OutputFile);
  } else if (debug && !outcome.Skipped()) {
    PrintLine("[ERROR] Unable to convert the file!");
  }
  return file;
}

int ConversionWorker() {
  using Clock = std::chrono::steady_clock;
  const Settings& s = gSettings;
  ConversionJob& job = gJob;
  const bool debug = job.CommandLineRun != 0 && job.LogMode == "DEBUG";
  int32_t index = 0, converted = 0;
  int64_t duration = 0;

  for (const auto& [file, entry] : gInputFiles) {
    HoldAtFileBoundary();  // the window may be asking whether to stop
    // Tested after the gate, so a stop chosen while the worker was held ends the loop before
    // another file starts.
    if (!gProgress.KeepRunning) break;
    ++index;
    const FileTask task = TaskOf(job, file, entry.SubFolder);
    {
      std::lock_guard lock(gWorkerMutex);
      gProgress.CurrentIndex = index;
      gProgress.CurrentFile = file;
      gProgress.LastDuration = duration;
    }
    const Clock::time_point start = Clock::now();
    const FileOutcome outcome = ConvertAndReport(s, job, task, debug).outcome;
    if (outcome) {
      ++converted;
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      // A converted file counts as at least 1000 ms: 40 ms is published as 1000 with the next
      // file. 0 is left to mean that the previous file was not converted, or that there was none.
      duration = std::max<int64_t>(elapsed.count(), 1000);
      job.RandomNumber = DrawRandomNumber();
      ++job.FileNumber;
    } else {
      duration = 0;
      if (!outcome.Skipped()) {
        std::lock_guard lock(gWorkerMutex);
        gProgress.FailedFile = file;
        gProgress.FailureReason = outcome.reason;
      }
      // Skipped files are announced here too, although they are not stored as FailedFile.
      if (job.CommandLineRun) PrintAlert(FailureLine(file, outcome.reason));
    }
  }

  std::lock_guard lock(gWorkerMutex);
  gProgress.ConvertedCount = converted;
  return 0;
}

}  // namespace rv
