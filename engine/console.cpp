#include "engine/console.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace rv {
namespace {

std::mutex gConsoleMutex;
std::atomic<bool> gQuietRun{false};

// Write errors (a full device, a reader that went away) are dropped: the run goes on.
void WriteLine(std::FILE* stream, std::string_view line) {
  std::lock_guard lock(gConsoleMutex);
  if (auto& sink = ConsoleSinkForTests()) {
    sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

std::function<void(std::string_view)>& ConsoleSinkForTests() {
  static std::function<void(std::string_view)> sink;
  return sink;
}

void PrintLine(std::string_view line) { WriteLine(stdout, line); }
void PrintAlert(std::string_view line) { WriteLine(gQuietRun ? stderr : stdout, line); }

void SetQuietRun(bool quiet) { gQuietRun = quiet; }

}  // namespace rv
