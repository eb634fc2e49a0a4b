// velinxcmd: a command-line converter that opens its window when started without an input file.
#include <csignal>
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
  // A lone file name is what the desktop's "Open with" hands over: the window starts with it.
  const bool file = params.size() == 1 && !params[0].empty() && params[0][0] != '-';
  return rv::RunGraphical(file ? params[0] : std::string());
}
