#pragma once
// The graphical path: the window module, loaded only when a window opens.
#include <string>

namespace rv {

enum class ShellMode : int { MainWindow = 0, UninstallPage = 1, Screenshots = 2 };

// The module's one entry point: extern "C" int velinx_shell_main(int mode, const char* argument).
using ShellEntry = int (*)(int mode, const char* argument);
inline constexpr const char* kShellEntryName = "velinx_shell_main";
inline constexpr const char* kShellModuleName = "libvelinx-shell.so";

// Returns the exit code of a window run; inputFile, when given, starts in the input field.
int RunGraphical(const std::string& inputFile = {});
// Opens the window module in a mode; prints one line and returns 1 without a display.
int RunShell(ShellMode mode, const std::string& argument);

// Takes the single-instance lock named after the program title; false when
// another window of the same version holds it. The lock ends with the process.
bool TakeInstanceLock();

}  // namespace rv
