#include "engine/console.h"

#include <cstdio>
#include <mutex>

namespace rv {
namespace {
std::mutex gConsoleMutex;
}

std::function<void(std::string_view)>& ConsoleSinkForTests() {
  static std::function<void(std::string_view)> sink;
  return sink;
}

void PrintLine(std::string_view line) {
  std::lock_guard lock(gConsoleMutex);
  if (auto& sink = ConsoleSinkForTests()) {
    sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace rv
