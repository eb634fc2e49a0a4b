// velinxcmd: a command-line converter that opens its window when started without an input file.
#include <csignal>
#include <string>
#include <vector>

#include "cli/driver.h"
#include "cli/graphical.h"

int main(int argc, char** argv) {
  const std::vector<std::string> params(argv + 1, argv + argc);
  // A reader of the console lines that goes away (| head) must not end the conversion.
  std::signal(SIGPIPE, SIG_IGN);
  if (auto code = rv::RunCommandLine(argv[0], params)) return *code;
  std::signal(SIGPIPE, SIG_DFL);  // the window's helpers inherit the usual disposition
  return rv::RunGraphical();
}
