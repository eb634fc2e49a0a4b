// velinxcmd: a command-line converter that opens its window when started without an input file.
#include <string>
#include <vector>

#include "cli/driver.h"
#include "cli/graphical.h"

int main(int argc, char** argv) {
  const std::vector<std::string> params(argv + 1, argv + argc);
  if (auto code = rv::RunCommandLine(argv[0], params)) return *code;
  // A lone file name is what the desktop's "Open with" hands over: the window starts with it.
  const bool file = params.size() == 1 && !params[0].empty() && params[0][0] != '-';
  return rv::RunGraphical(file ? params[0] : std::string());
}
