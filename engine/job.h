#pragma once
// The conversion in progress, what the worker reports, and the queued files.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace rv {

// The run plan: what the run converts and how, the same for every file. The starter fills
// it before the worker starts; each file's own data travels in a FileTask and comes back in a
// FileResult (engine/file_task.h).
struct ConversionJob {
  std::string ProgramFolder;  // ends with "/"
  std::string InputFile;      // the run's input as given: the command line's file, the window's field
  std::string InputFolder;    // the root that queued files record their sub-folders against
  std::string OutputFolder;   // ends with "/"
  int32_t RandomNumber = 0;   // the next converted file's %rnd%
  int32_t FileNumber = 1;     // the next converted file's %n%
  std::string InputType;
  int32_t OutputFif = 0;
  std::string OutputExtension;
  int32_t OutputBpp = 0;      // 0: settled for each file (AutoBpp)
  int32_t SaveFlags = 0;
  int8_t AutoBpp = 0;
  int8_t CommandLineRun = 0;
  std::string LogMode;
};

struct ConversionProgress {
  int32_t CurrentIndex = 0;
  std::string CurrentFile;
  int64_t LastDuration = 0;
  int32_t ConvertedCount = 0;
  // The last file that failed and why, for the window's end of a run ("" while none has).
  std::string FailedFile;
  std::string FailureReason;
  std::atomic<int8_t> KeepRunning{1};  // read by the worker without the lock, once per file
};

struct QueuedFile {
  int32_t Queued = 1;
  std::string SubFolder;
};
using InputFileList = std::map<std::string, QueuedFile>;

extern ConversionJob gJob;
extern ConversionProgress gProgress;
extern InputFileList gInputFiles;
extern std::mutex gWorkerMutex;

// A uniform draw from 1 to 99999.
int32_t DrawRandomNumber();
// The folder of the running executable, ending with "/".
std::string ExecutableFolder();

// Empties the job (LogMode keeps its value), clears gInputFiles and
// rebuilds InputExtensions() from InputFormatTable() (which must already be filled).
void ResetConversionJob();
// Whether AddInputFile takes path: false for an existing empty file or an extension (text
// after the last dot of the file-name part, ASCII lower-cased) that is not in
// InputExtensions(); a missing path or a folder passes the size test.
bool IsQueueableInput(const std::string& path);
// Queues path as the only input file when IsQueueableInput.
bool AddInputFile(const std::string& path);
// True when the text after the last dot of the file-name part (ASCII lower-cased) is in
// InputExtensions(): what a folder contributes to a batch.
bool HasInputExtension(const std::string& path);
// Called by AddInputFile with the queued path unless gJob.CommandLineRun is set; the window
// sets it to show the file (ShowInputFile). Empty by default.
std::function<void(const std::string&)>& InputFileShownHook();

}  // namespace rv
