// OK, "Defaults" and Cancel.
#include "settings/config_file.h"
#include "shell/preferences/core/preferences_rules.h"
#include "shell/preferences/preferences_window.h"
#include "text/language_table.h"

namespace rv {

// The refresh value already pending goes in with the two old and new pairs, so the result builds
// on it.
void PreferencesDialog::NoteInterfaceChange() {
  window_.InterfaceRefresh = InterfaceRefreshAfter(window_.InterfaceRefresh, Find("UiSize")->Value(),
                                                   settings_.UiSize, Find("UiTheme")->Key(), settings_.UiTheme);
}

void PreferencesDialog::ApplyPreferences() {
  Settings& s = settings_;
  s.Language = "en";
  NoteInterfaceChange();  // before the loop below stores the new icon size and theme
  // Rows store in page and row order, so a field bound to two rows would keep the later one's
  // value.
  for (const auto& row : rows_) row->Store(s);
  // Worked out from the settings the rows have just stored, so it has to follow the loop and
  // precede the save.
  s.DoImageColorCorrection = NeedsColorCorrection(s) ? 1 : 0;
  SaveSettings(s, s.ConfigPath);
  Finish(wxID_OK);
}

void PreferencesDialog::Defaults() {
  if (!links_.ask(this, Wx(GetText("Msg", "Reset to Defaults")), Wx(GetText("Msg", "Ask reset to defaults")))) return;
  Settings& s = settings_;
  ResetSettings(s, false);
  NoteInterfaceChange();
  SaveSettings(s, s.ConfigPath);
  Finish(wxID_OK);
}

void PreferencesDialog::Cancel() { Finish(wxID_CANCEL); }

void PreferencesDialog::Finish(int code) {
  // After Cancel the index is -1, whatever the list shows.
  outputIndex_ = code == wxID_OK ? Find("OutputFormat")->Value() : -1;
  // EndModal is valid just for a dialog run by ShowModal; a modeless one is hidden and keeps its
  // return code.
  if (IsModal()) {
    EndModal(code);
  } else {
    SetReturnCode(code);
    Hide();
  }
}

}  // namespace rv
