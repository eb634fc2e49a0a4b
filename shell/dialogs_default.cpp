// Weak stand-ins for the small dialogs (shell/dialogs.h): each does nothing until the file
// that implements it is linked into the module.
#include "shell/dialogs.h"

namespace rv {

__attribute__((weak)) void RunUninstallPage() {}
__attribute__((weak)) void TakeScreenshots(const std::string&) {}
__attribute__((weak)) void ShowAboutDialog(wxWindow*) {}
__attribute__((weak)) void ShowConverterFinder(wxWindow*) {}
__attribute__((weak)) void CheckForUpdate(wxWindow*, bool) {}
__attribute__((weak)) void ScheduledUpdateCheck(wxWindow*) {}

}  // namespace rv
