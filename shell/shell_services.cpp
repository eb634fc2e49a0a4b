// Shell services of the main window.
#include "shell/shell_services.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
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

void ShowWarning(const std::string& text, wxWindow* parent) {
  if (Hooks().warning) return Hooks().warning(text);
  if (!parent) parent = TheMainWindow();
  wxMessageBox(DialogText(text), DialogText(GetText("Msg", "Warning")), wxOK | wxICON_WARNING, parent);
}

bool AskBreakConversion(wxWindow* parent) {
  if (Hooks().askBreakConversion) return Hooks().askBreakConversion();
  return wxMessageBox(DialogText(GetText("Msg", "Ask break conversion")), DialogText(GetText("Msg", "Warning")),
                      wxYES_NO | wxICON_WARNING, parent) == wxYES;
}

void SetStatusText(const std::string& text) {
  if (MainWindow* window = TheMainWindow()) window->SetStatus(text);
}

}  // namespace rv::shell
