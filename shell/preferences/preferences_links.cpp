// The system choosers and the question box, and opening the dialog.
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/fontdlg.h>
#include <wx/msgdlg.h>

#include "shell/core/window_state.h"
#include "settings/settings.h"
#include "shell/preferences/preferences_dialog.h"
#include "shell/preferences/preferences_window.h"
#include "shell/shell_services.h"

namespace rv {

namespace {

bool Ask(wxWindow* parent, const wxString& title, const wxString& text) {
  return shell::MessageBox(text.utf8_string(), title.utf8_string(), wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}

std::optional<wxColour> ChooseColour(wxWindow* parent, const wxColour& current) {
  wxColourData data;
  data.SetChooseFull(true);
  data.SetColour(current);
  // The current colour also takes the first custom slot, so the user can get back to it after
  // trying others.
  data.SetCustomColour(0, current);
  wxColourDialog chooser(parent, &data);
  if (chooser.ShowModal() != wxID_OK) return std::nullopt;
  return chooser.GetColourData().GetColour();
}

std::optional<ChosenFont> ChooseFont(wxWindow* parent, const wxString& name, int size) {
  wxFontData data;
  // A size of zero or less, as an empty number field may give, opens the chooser at 10 points
  // instead.
  data.SetInitialFont(wxFont(wxFontInfo(size > 0 ? size : 10).FaceName(name)));
  data.EnableEffects(false);
  data.SetAllowSymbols(true);
  wxFontDialog chooser(parent, data);
  if (chooser.ShowModal() != wxID_OK) return std::nullopt;
  wxFont font = chooser.GetFontData().GetChosenFont();
  // The chooser's finer weights and styles shrink to two flags: bold weight (700) or heavier
  // counts as bold, and slanted counts as italic.
  return ChosenFont{font.GetFaceName(), font.GetPointSize(), font.GetWeight() >= wxFONTWEIGHT_BOLD,
                    font.GetStyle() == wxFONTSTYLE_ITALIC || font.GetStyle() == wxFONTSTYLE_SLANT};
}

std::optional<wxString> ChooseFile(wxWindow* parent, const wxString& title, const wxString& file,
                                   const wxString& wildcard) {
  // The chooser wants folder and name apart: "/pics/logo.png" opens in "/pics" with "logo.png"
  // filled in.
  wxFileName initial(file);
  wxFileDialog chooser(parent, title, initial.GetPath(), initial.GetFullName(), wildcard,
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  chooser.SetFilterIndex(0);
  if (chooser.ShowModal() != wxID_OK) return std::nullopt;
  return chooser.GetPath();
}

}  // namespace

PreferencesLinks& PreferencesDialogLinks() {
  // Built on the first call and shared from then on. Callers get a reference, so a member they
  // replace stays replaced for later dialogs. Members not set here stay empty functions and must
  // be tested before a call.
  static PreferencesLinks links = [] {
    PreferencesLinks defaults;
    defaults.ask = Ask;
    defaults.chooseColour = ChooseColour;
    defaults.chooseFont = ChooseFont;
    defaults.chooseFile = ChooseFile;
    return defaults;
  }();
  return links;
}

bool ShowPreferencesDialog(wxWindow* parent, int* outputFormatIndex) {
  // One dialog at a time: a second request brings the open one forward and reports nothing saved,
  // leaving outputFormatIndex untouched.
  if (PreferencesDialog* open = PreferencesDialog::Current()) {
    open->Raise();
    return false;
  }
  bool saved;
  {
    // Destroyed with all its controls before the main window takes the focus back.
    PreferencesDialog dialog(parent, gSettings, shell::gWindow, PreferencesDialogLinks());
    saved = dialog.ShowModal() == wxID_OK;
    // Must be read while the dialog still exists; it is -1 unless OK or Defaults closed it.
    if (outputFormatIndex) *outputFormatIndex = dialog.OutputFormatIndex();
  }
  if (parent) parent->SetFocus();
  return saved;
}

}  // namespace rv
