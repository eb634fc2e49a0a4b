// Shell services of the main window.
#include "shell/shell_services.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
// After the toolkit's box, which it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/utils.h>

#include <filesystem>
#include <system_error>

#include "shell/main_window.h"
#include "text/language_table.h"

namespace rv::shell {

namespace {

// The text table writes line breaks the Windows way.
wxString DialogText(const std::string& text) {
  wxString out = wxString::FromUTF8(text);
  out.Replace("\r\n", "\n");
  return out;
}

}  // namespace

ShellHooks& Hooks() {
  static ShellHooks hooks;
  return hooks;
}

void OpenWithShell(const std::string& target) {
  if (Hooks().openWithShell) return Hooks().openWithShell(target);
  std::error_code ec;
  const bool isFile = target.find(':') == std::string::npos || std::filesystem::exists(target, ec);
  // Without a browser or mail program the toolkit would put up its own error box.
  wxLogNull quiet;
  if (isFile) wxLaunchDefaultApplication(wxString::FromUTF8(target));
  else wxLaunchDefaultBrowser(wxString::FromUTF8(target));
}

int MessageBox(const std::string& text, const std::string& title, long style, wxWindow* parent) {
  // The generic box draws the icon itself: GTK 3's message dialogs no longer show one.
  wxGenericMessageDialog box(parent, DialogText(text), DialogText(title), style | wxCENTRE);
  switch (box.ShowModal()) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_OK: return wxOK;
    default: return wxCANCEL;
  }
}

void ShowWarning(const std::string& text, wxWindow* parent) {
  if (Hooks().warning) return Hooks().warning(text);
  if (!parent) parent = TheMainWindow();
  MessageBox(text, GetText("Msg", "Warning"), wxOK | wxICON_WARNING, parent);
}

bool AskBreakConversion(wxWindow* parent) {
  if (Hooks().askBreakConversion) return Hooks().askBreakConversion();
  return MessageBox(GetText("Msg", "Ask break conversion"), GetText("Msg", "Warning"), wxYES_NO | wxICON_WARNING,
                    parent) == wxYES;
}

void SetStatusText(const std::string& text) {
  if (MainWindow* window = TheMainWindow()) window->SetStatus(text);
}

}  // namespace rv::shell
