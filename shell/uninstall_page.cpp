/*
 * Shows a one-question window without a main window and blocks in an event loop of its own until
 * it is closed. Next and a close request both end it through Act(), but only Next with the box
 * ticked opens the web page. The callback run last in Act() exits the loop.
 */
#include "shell/uninstall_page.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>

#include <algorithm>

#include "shell/core/site_pages.h"
#include "shell/dialogs.h"
#include "shell/shell_services.h"
#include "text/language_table.h"

namespace rv::shell {

namespace {

wxString UninstallText(const char* key) { return Utf8(GetText("Uninstall", key)); }

}  // namespace

UninstallPage::UninstallPage(std::function<void()> onFinished)
    : SmallDialog(nullptr, UninstallText("Title"), wxSize(300, 100)), onFinished_(std::move(onFinished)) {
  visit_ = new wxCheckBox(this, kUninstallVisit, UninstallText("Uninstall Text"));
  // The label runs wider than 250 in some fonts; it may use the window's width then.
  Place(visit_, 30, 20, std::clamp(ToDIP(visit_->GetBestSize().x), 250, 270), 20);
  visit_->SetValue(true);
  Place(new wxButton(this, kUninstallNext, UninstallText("Next")), 200, 60, 80, 25);
  Open();
  SetFocus();
}

void UninstallPage::Act(int control) {
  if (control != kUninstallNext && control != kCloseRequest) return;
  // Finish() hides the window but its deletion waits, so a late event could still come here; this
  // keeps onFinished_ to one call.
  if (Finished()) return;
  if (control == kUninstallNext && visit_->GetValue()) OpenWithShell(UninstallPageAddress());
  Finish();
  if (onFinished_) onFinished_();
}

}  // namespace rv::shell

namespace rv {

void RunUninstallPage() {
  wxGUIEventLoop loop;
  new shell::UninstallPage([&loop] { loop.Exit(0); });
  loop.Run();
  wxTheApp->ProcessIdle();  // deletes the closed window
}

}  // namespace rv
