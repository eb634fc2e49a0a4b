#pragma once
// Services of the main window that the other windows (progress, update check, about,
// finder, screenshots) use too.
#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxWindow;

namespace rv::shell {

// OpenWithShell: a file (wxLaunchDefaultApplication), a web address or a mail link
// (wxLaunchDefaultBrowser); failures are silent.
void OpenWithShell(const std::string& target);
// A message box of the program, answered like wxMessageBox (wxOK, wxYES, wxNO, wxCANCEL).
// It shows the icon its wxICON_* style names, which the toolkit's own boxes leave out.
int MessageBox(const std::string& text, const std::string& title, long style, wxWindow* parent);
// ShowWarning: a message box titled [Msg] "Warning" with the text, OK and the warning icon.
void ShowWarning(const std::string& text, wxWindow* parent = nullptr);
// AskBreakConversion: Yes/No box [Msg] "Ask break conversion", title [Msg] "Warning".
bool AskBreakConversion(wxWindow* parent = nullptr);
// SetStatusText: the main window's one status field (no-op without a main window).
void SetStatusText(const std::string& text);

// Test seams: when set, they replace the system's dialogs and the shell. Each is empty in
// a normal run.
struct ShellHooks {
  std::function<void(const std::string& target)> openWithShell;
  std::function<void(const std::string& text)> warning;
  std::function<bool()> askBreakConversion;
  // The file picker: title, start file, wildcard; nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& title, const std::string& file,
                                           const std::string& wildcard)> pickFile;
  // The file picker with several files allowed: the picked paths, none when cancelled
  // (used when pickFile is empty).
  std::function<std::vector<std::string>(const std::string& title, const std::string& file,
                                         const std::string& wildcard)> pickFiles;
  // The folder picker: title, start folder; nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& title, const std::string& start)> pickFolder;
};
ShellHooks& Hooks();

}  // namespace rv::shell
