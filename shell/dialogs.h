#pragma once
// The small windows of Parts 2.3, 7.5 and 7.6 as the main window and the module entry call
// them. shell/dialogs_default.cpp gives weak definitions that do nothing; the files that
// implement the dialogs (shell/about*, shell/finder*, shell/update*, shell/uninstall*,
// shell/screenshots*) give the strong ones, which the linker then takes.
#include <string>

class wxWindow;

namespace rv {

// Part 2.3, -U: the uninstall page (window 10); returns when it has been closed.
void RunUninstallPage();
// Part 7.6: the screenshot routine; folder as given after -T (empty: the program folder).
void TakeScreenshots(const std::string& folder);
// Part 7.6: the about dialog (command 24).
void ShowAboutDialog(wxWindow* mainWindow);
// Part 7.6: the converter finder (command 16).
void ShowConverterFinder(wxWindow* mainWindow);
// Part 7.5: the update check on request (command 23; quietWhenCurrent false) or quiet.
void CheckForUpdate(wxWindow* mainWindow, bool quietWhenCurrent);
// Part 7.5: the scheduled check of StartMainWindow (not in the screenshot mode).
void ScheduledUpdateCheck(wxWindow* mainWindow);

}  // namespace rv
