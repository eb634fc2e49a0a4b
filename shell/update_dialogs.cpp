// The message boxes of the update check; what they say is decided in core/update_check.
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "engine/job.h"
#include "settings/settings.h"
#include "shell/core/shell_targets.h"
#include "shell/core/update_check.h"
#include "shell/dialogs.h"
#include "shell/shell_services.h"
#include "shell/small_dialog.h"
#include "text/language_table.h"

namespace rv {

namespace {

// title and text are keys in the "Msg" section of the language table, not the words shown. The
// call below takes them in the other order, text first.
int MessageBox(wxWindow* parent, const char* title, const char* text, long style) {
  return shell::MessageBox(GetText("Msg", text), GetText("Msg", title), style, parent);
}

}  // namespace

void CheckForUpdate(wxWindow* mainWindow, bool quietWhenCurrent) {
  shell::UpdateOutcome outcome = shell::UpdateOutcome::ConnectionProblem;
  {
    // The window takes no input while it waits for the server.
    wxBusyCursor busy;
    // This blocks until there is an outcome. The inner scope gives the normal cursor back before a
    // message box opens.
    outcome = shell::CheckLatestVersion(shell::VersionInfoAddress());
  }
  switch (outcome) {
    case shell::UpdateOutcome::ConnectionProblem:
      MessageBox(mainWindow, "Error", "Internet connection problems", wxOK | wxICON_ERROR);
      break;
    case shell::UpdateOutcome::NewVersion:
      if (MessageBox(mainWindow, "New Update", "New Update Text", wxYES_NO | wxICON_QUESTION) == wxYES)
        shell::OpenWithShell(shell::HomepageTarget());
      break;
    case shell::UpdateOutcome::Current:
      // quietWhenCurrent silences just this answer; a connection problem or a new version is shown
      // either way.
      if (!quietWhenCurrent) MessageBox(mainWindow, "No Update", "No Update Text", wxOK | wxICON_INFORMATION);
      break;
  }
}

void ScheduledUpdateCheck(wxWindow* mainWindow) {
  // The first callback asks the user and gives true for Yes alone. The second runs the check with
  // quietWhenCurrent false, so a user who is up to date gets an answer too.
  shell::RunScheduledUpdateCheck(
      gSettings, gJob.LogMode, LocalNow(),
      [mainWindow] {
        return MessageBox(mainWindow, "Check for Updates", "Ask check for updates", wxYES_NO | wxICON_QUESTION) ==
               wxYES;
      },
      [mainWindow] { CheckForUpdate(mainWindow, false); });
}

}  // namespace rv
