// velinxcmd: a command-line converter that opens its window when started without an input file.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/driver.h"
#include "cli/graphical.h"
#include "engine/batch/worker_process.h"

int main(int argc, char** argv) {
  const std::vector<std::string> params(argv + 1, argv + argc);
  // A reader of the console lines that goes away (| head) must not end the conversion.
  std::signal(SIGPIPE, SIG_IGN);
  // A batch starts this program as its worker processes.
  if (params.size() == 1 && params[0].starts_with(rv::kWorkerParameter))
    return rv::RunBatchWorker(std::atoi(params[0].c_str() + std::strlen(rv::kWorkerParameter)));
  if (auto code = rv::RunCommandLine(argv[0], params)) return *code;
  std::signal(SIGPIPE, SIG_DFL);  // the window's helpers inherit the usual disposition
  // File names alone are what the desktop's "Open with" hands over: the window queues them.
  const bool files = !params.empty() && std::all_of(params.begin(), params.end(), [](const std::string& p) {
    return !p.empty() && p[0] != '-';
  });
  // Relative names are this start's: a window that is already open has another folder.
  std::vector<std::string> paths;
  if (files)
    for (const std::string& p : params) {
      std::error_code ec;
      const std::filesystem::path whole = std::filesystem::absolute(p, ec);
      paths.push_back(ec ? p : whole.string());
    }
  return rv::RunGraphical(paths);
}
