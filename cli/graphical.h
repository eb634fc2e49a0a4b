#pragma once
// The graphical path: the window module, loaded only when a window opens.
#include <string>
#include <vector>

namespace rv {

enum class ShellMode : int { MainWindow = 0, UninstallPage = 1, Screenshots = 2 };

}  // namespace rv

// What the program hands the window module.
extern "C" struct VelinxShellStart {
  int mode;                  // a ShellMode
  const char* argument;      // screenshots: the folder ("" none)
  const char* const* files;  // main window: the files and folders to start with, ending with a null
  int handOverSocket;        // main window: the listening socket of later starts' files, -1 none
};

namespace rv {

// The module's one entry point: extern "C" int velinx_shell_main(const VelinxShellStart*).
using ShellEntry = int (*)(const VelinxShellStart* start);
inline constexpr const char* kShellEntryName = "velinx_shell_main";
inline constexpr const char* kShellModuleName = "libvelinx-shell.so";

// Returns the exit code of a window run; files, when given, are queued as if dropped.
int RunGraphical(const std::vector<std::string>& files = {});
// Opens the window module in a mode; prints one line and returns 1 without a display.
int RunShell(ShellMode mode, const std::string& argument, const std::vector<std::string>& files = {});

}  // namespace rv
