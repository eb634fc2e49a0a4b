#pragma once
// The preferences dialog as the main window sees it.
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>
#include <wx/window.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace rv {

// A font picked in the system font chooser.
struct ChosenFont {
  wxString name;
  int size = 0;
  bool bold = false;
  bool italic = false;
};

// What the dialog takes from the rest of the window layer. Every member has a working
// default; the main window sets themes and formatIcon, tests replace the choosers.
struct PreferencesLinks {
  // Installed themes: key -> display name. Default: none.
  std::function<std::map<std::string, std::string>()> themes;
  // Picture of the format list items (menu icon "New" of the current theme). Default: none.
  std::function<wxBitmap()> formatIcon;
  // Yes/no question with the question icon; true for yes.
  std::function<bool(wxWindow* parent, const wxString& title, const wxString& text)> ask;
  // System colour chooser opened on current; nothing when cancelled.
  std::function<std::optional<wxColour>(wxWindow* parent, const wxColour& current)> chooseColour;
  // System font chooser opened on a name and a size; nothing when cancelled.
  std::function<std::optional<ChosenFont>(wxWindow* parent, const wxString& name, int size)>
      chooseFont;
  // Open-one-file chooser: title, initial file, wildcard; nothing when cancelled.
  std::function<std::optional<wxString>(wxWindow* parent, const wxString& title,
                                        const wxString& file, const wxString& wildcard)>
      chooseFile;
};
PreferencesLinks& PreferencesDialogLinks();

// Opens the dialog modally on page gWindow.PreferencesTab, which is set back to 0. Returns true
// when the settings were changed and saved (OK, or "Defaults" answered yes): the caller then
// refreshes itself with TakeInterfaceRefresh (core/preferences_rules.h), selects output format
// entry *outputFormatIndex in its own list and rebuilds the folder history if its size differs
// from OutFoldersNumber. False after Cancel, Escape or the close box.
bool ShowPreferencesDialog(wxWindow* parent, int* outputFormatIndex = nullptr);

}  // namespace rv
