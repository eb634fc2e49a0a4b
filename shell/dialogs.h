#pragma once
// The small windows (uninstall page, screenshots, about, finder, update check) as the main
// window and the module entry call them. shell/dialogs_default.cpp gives weak definitions that do nothing; the files that
// implement the dialogs (shell/about*, shell/finder*, shell/update*, shell/uninstall*,
// shell/screenshots*) give the strong ones, which the linker then takes.
#include <string>

class wxWindow;

namespace rv {

// -U: the uninstall page (window 10); returns when it has been closed.
void RunUninstallPage();
// -T: the screenshot routine; folder as given after -T (empty: the program folder).
void TakeScreenshots(const std::string& folder);
// The about dialog (command 24).
void ShowAboutDialog(wxWindow* mainWindow);
// The converter finder (command 16).
void ShowConverterFinder(wxWindow* mainWindow);
// The update check on request (command 23; quietWhenCurrent false) or quiet.
void CheckForUpdate(wxWindow* mainWindow, bool quietWhenCurrent);
// The scheduled check of StartMainWindow (not in the screenshot mode).
void ScheduledUpdateCheck(wxWindow* mainWindow);

}  // namespace rv
