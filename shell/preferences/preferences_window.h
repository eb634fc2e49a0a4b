#pragma once
// The preferences window: page list, header, the pages and the Defaults / OK / Cancel buttons.
#include <wx/dialog.h>
#include <wx/font.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/window_state.h"
#include "shell/preferences/pref_rows.h"

class wxStaticText;
class wxTreeCtrl;
class wxTreeEvent;

namespace rv {

class PreferencesDialog : public wxDialog, private RowHost {
 public:
  // Creates and fills every page from settings and shows page window.PreferencesTab, which
  // is set back to 0; OK and Defaults set window.InterfaceRefresh. The window is not shown yet.
  PreferencesDialog(wxWindow* parent, Settings& settings, shell::WindowState& window, PreferencesLinks& links);
  ~PreferencesDialog() override;

  // The instance that is open, if any.
  static PreferencesDialog* Current();

  int CurrentPage() const { return current_; }
  wxTreeCtrl* PageList() const { return pages_; }
  wxString HeaderTitle() const;
  wxWindow* PagePanel(int index) const { return panels_[static_cast<std::size_t>(index)]; }
  BoundRow* Row(std::string_view field) { return Find(field); }
  // Index selected in the "Output Format" list when the dialog was closed by OK or Defaults.
  int OutputFormatIndex() const { return outputIndex_; }

  // The three buttons.
  void ApplyPreferences();
  void Defaults();
  void Cancel();

 private:
  void BuildFrame();
  void BuildPage(int index, const PageDef& def);
  void BuildRows(int page, const PanelDef& def, wxWindow* panel);
  wxWindow* NewPanel(wxWindow* parent, const PanelDef& def, wxPoint pos, wxSize size);
  void FillPages();
  void ShowPage(int index);
  void OnPageSelected(wxTreeEvent& event);
  void ApplyRules(BoundRow& governor);
  // The dialog's icon size and theme against the settings, into InterfaceRefresh.
  void NoteInterfaceChange();
  void Finish(int code);

  // RowHost
  void Changed(BoundRow& row) override { ApplyRules(row); }
  BoundRow* Find(std::string_view field) override;
  Settings& Edited() override { return settings_; }
  PreferencesLinks& Links() override { return links_; }
  wxWindow* ChooserParent() override { return this; }

  Settings& settings_;
  shell::WindowState& window_;
  PreferencesLinks& links_;
  wxTreeCtrl* pages_ = nullptr;
  wxStaticText* title_ = nullptr;
  wxFont headerFont_;
  std::vector<wxWindow*> panels_;
  std::vector<std::map<std::string, wxWindow*>> subpanels_;  // per page, by name
  std::vector<std::unique_ptr<BoundRow>> rows_;             // in page and row order
  int current_ = -1;
  int outputIndex_ = -1;
};

}  // namespace rv
