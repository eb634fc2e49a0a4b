// The conversion job record, the progress record and the input file list.
#include "engine/job.h"

#include <unistd.h>

#include <filesystem>
#include <random>
#include <system_error>

#include "formats/product.h"
#include "naming/filename_mask.h"
#include "text/strings.h"

namespace rv {

ConversionJob gJob;
ConversionProgress gProgress;
InputFileList gInputFiles;
std::mutex gWorkerMutex;

int32_t DrawRandomNumber() {
  // One engine for the process, seeded once; the mutex makes draws from the worker and the
  // window safe against each other.
  static std::mutex lock;
  static std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<int32_t> draw(1, 99999);
  std::lock_guard<std::mutex> guard(lock);
  return draw(engine);
}

std::string ExecutableFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n > 0 && static_cast<size_t>(n) < path.size()) {
    path.resize(static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) return path.substr(0, slash + 1);
  }
  // No /proc: fall back to the working folder, still ending with "/".
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  if (ec || cwd.empty()) return "./";
  if (cwd.back() != '/') cwd += '/';
  return cwd;
}

void ResetConversionJob() {
  ConversionJob& j = gJob;
  j.ProgramFolder = ExecutableFolder();
  j.CommandLineRun = 0;
  j.RandomNumber = DrawRandomNumber();
  j.FileNumber = 1;
  j.InputType.clear();
  j.InputFile.clear();
  j.InputFolder.clear();
  j.OutputFolder.clear();
  j.OutputExtension.clear();
  j.OutputBpp = 0;
  j.OutputFif = 0;
  j.SaveFlags = 0;
  j.AutoBpp = 0;
  gInputFiles.clear();
  RebuildInputExtensions();
}

std::function<void(const std::string&)>& InputFileShownHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

namespace {

// Only an existing regular file of size 0 fails; a missing path or a folder passes.
bool IsEmptyFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const auto size = std::filesystem::file_size(path, ec);
  return !ec && size == 0;
}

bool IsInputExtension(const std::string& ext) {
  for (const std::string& e : InputExtensions())
    if (e == ext) return true;
  return false;
}

}  // namespace

bool HasInputExtension(const std::string& path) { return IsInputExtension(LowerExtension(path)); }

bool IsQueueableInput(const std::string& path) { return !IsEmptyFile(path) && HasInputExtension(path); }

bool AddInputFile(const std::string& path) {
  if (!IsQueueableInput(path)) return false;
  gInputFiles.clear();
  gInputFiles[path] = QueuedFile{1, RelativeSubFolder(path, gJob.InputFolder)};
  if (!gJob.CommandLineRun) {
    if (const auto& hook = InputFileShownHook()) hook(path);
  }
  return true;
}

}  // namespace rv
