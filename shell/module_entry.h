#pragma once
// The graphical run of the program, callable once the toolkit is running.
#include <functional>
#include <string>
#include <vector>

#include "cli/graphical.h"

namespace rv::shell {

class MainWindow;

// ConfigPath, LoadSettings, the text table, pictures and theme, the main window and its
// loop; then the geometry, the recent-folder history rule and SaveSettings. onShown runs
// once inside the loop after the window has been shown (tests close the window from there).
// The files handed over at the start (the desktop's "Open with") are taken as if dropped.
// handOverSocket, when not -1, is the listening socket through which later starts hand
// their files to this window (the session takes it over).
int RunMainWindowSession(const std::function<void(MainWindow&)>& onShown = {},
                         const std::vector<std::string>& inputFiles = {}, int handOverSocket = -1);

}  // namespace rv::shell

// The module's entry point, looked up by velinxcmd with dlsym (cli/graphical.h):
// mode 0 main window (with its files), 1 uninstall page, 2 screenshots (argument: the folder).
extern "C" int velinx_shell_main(const VelinxShellStart* start);
