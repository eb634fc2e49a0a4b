/*
 * Builds the preferences window from the page table and keeps its controls in step with each
 * other. The constructor creates the frame, then a panel and rows for each page, then fills the
 * rows from the settings and shows the requested page. Every page exists from the start, and
 * changing pages just shows one panel and hides the others. When a row reports a change,
 * ApplyRules shows, hides or enables the rows and sub-panels that depend on it. Page numbers index
 * panels_, subpanels_ and the page table alike, so the three must stay in the same order.
 */
#include "shell/preferences/preferences_window.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include "engine/job.h"
#include "shell/preferences/compact_style.h"
#include "shell/preferences/core/preferences_rules.h"
#include "text/language_table.h"

namespace rv {

namespace {

// Set by the constructor and cleared by the destructor; ShowPreferencesDialog uses it to avoid
// opening a second dialog.
PreferencesDialog* gOpen = nullptr;

wxString DialogText(const char* key) { return Wx(GetText("Dialog", key)); }

}  // namespace

PreferencesDialog* PreferencesDialog::Current() { return gOpen; }

PreferencesDialog::PreferencesDialog(wxWindow* parent, Settings& settings, shell::WindowState& window,
                                     PreferencesLinks& links)
    : wxDialog(parent, wxID_ANY, PrefText("Title"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      settings_(settings),
      window_(window),
      links_(links) {
  gOpen = this;
  UseCompactControls(this);
  SetClientSize(600, 350);
  BuildFrame();
  const auto& pages = PreferencePages();
  // All pages are built before one is filled, because a rule looks up its target among the rows of
  // every page.
  for (std::size_t i = 0; i < pages.size(); ++i) BuildPage(static_cast<int>(i), pages[i]);
  FillPages();

  const int tab = window_.PreferencesTab;
  // A tab out of range selects nothing here, and ShowPage ignores it too, so the dialog then opens
  // with no page showing.
  if (tab >= 0 && tab < static_cast<int>(panels_.size())) {
    wxTreeItemIdValue cookie;
    wxTreeItemId item = pages_->GetFirstChild(pages_->GetRootItem(), cookie);
    // The tree has no access by index, so this steps from the first item: tab 2 takes two steps to
    // the third page.
    for (int i = 0; i < tab; ++i) item = pages_->GetNextSibling(item);
    pages_->SelectItem(item);
  }
  // Called directly so that the page shows whether or not SelectItem raised the selection event;
  // showing the same page twice does no harm.
  ShowPage(tab);
  window_.PreferencesTab = 0;

  SetEscapeId(wxID_CANCEL);
  // The event is not skipped, so the default close handling does not run and the close box ends
  // the dialog through Finish, as the Cancel button does.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
  CentreOnParent();
  // Put off until the event loop runs, when the dialog is on screen and can take the focus.
  CallAfter([this] { pages_->SetFocus(); });
}

PreferencesDialog::~PreferencesDialog() {
  DestroyChildren();  // while the rows their handlers call still exist
  // Leaves the pointer alone if it has come to name another instance.
  if (gOpen == this) gOpen = nullptr;
}

void PreferencesDialog::BuildFrame() {
  pages_ = new wxTreeCtrl(this, wxID_ANY, wxPoint(10, 10), wxSize(120, 295),
                          wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_NO_BUTTONS | wxTR_SINGLE | wxTR_FULL_ROW_HIGHLIGHT);
  pages_->SetName("pages");
  wxTreeItemId root = pages_->AddRoot("");
  for (const PageDef& page : PreferencePages()) pages_->AppendItem(root, PrefText(page.title));
  pages_->Bind(wxEVT_TREE_SEL_CHANGED, &PreferencesDialog::OnPageSelected, this);

  // The band in the theme's list colours, its text in their foreground: white and black in a
  // light theme, and as readable in a dark one.
  const wxColour bandBack = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
  const wxColour bandText = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
  auto* band = new wxPanel(this, wxID_ANY, wxPoint(140, 10), wxSize(450, 30), wxBORDER_SIMPLE);
  band->SetName("band");
  band->SetBackgroundColour(bandBack);
  band->SetForegroundColour(bandText);
  title_ = new wxStaticText(band, wxID_ANY, "", wxPoint(9, 6), wxSize(330, 20), wxST_NO_AUTORESIZE);
  title_->SetName("title");
  title_->SetBackgroundColour(bandBack);
  title_->SetForegroundColour(bandText);
  headerFont_ = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  if (headerFont_.IsOk()) {
    headerFont_.SetPointSize(10);
    headerFont_.MakeBold();
    title_->SetFont(headerFont_);
  }

  const struct {
    wxWindowID id;
    const char* key;
    int x;
    void (PreferencesDialog::*press)();
  } buttons[] = {{wxID_ANY, "Defaults", 10, &PreferencesDialog::Defaults},
                 {wxID_OK, "OK", 420, &PreferencesDialog::ApplyPreferences},
                 {wxID_CANCEL, "Cancel", 510, &PreferencesDialog::Cancel}};
  for (const auto& b : buttons) {
    auto* button = new wxButton(this, b.id, DialogText(b.key), wxPoint(b.x, 315), wxSize(80, 25));
    button->SetName(b.key);
    // The member pointer is copied into the handler, since the button table is gone once this
    // method returns.
    button->Bind(wxEVT_BUTTON, [this, press = b.press](wxCommandEvent&) { (this->*press)(); });
  }
}

// Makes a plain panel, or a scrolled one when the definition gives a content height. Callers must
// place rows on RowsOf(panel), not on the returned window.
wxWindow* PreferencesDialog::NewPanel(wxWindow* parent, const PanelDef& def, wxPoint pos, wxSize size) {
  wxWindow* panel;
  if (def.contentHeight > 0) {
    auto* scrolled = new wxScrolledWindow(parent, wxID_ANY, pos, size, wxVSCROLL | wxHSCROLL | wxBORDER_NONE);
    scrolled->SetScrollRate(10, 10);
    scrolled->SetVirtualSize(420, def.contentHeight);
    UseClassicScrollBars(scrolled);
    // The rows live on one panel that the page scrolls: scrolling moves only that (shown)
    // panel, never a hidden row, which the toolkit refuses to move.
    new wxPanel(scrolled, wxID_ANY, wxPoint(0, 0), wxSize(420, def.contentHeight), wxBORDER_NONE);
    panel = scrolled;
  } else {
    panel = new wxPanel(parent, wxID_ANY, pos, size, wxBORDER_NONE);
  }
  // Panels start hidden; ShowPage reveals a page and ApplyRules reveals sub-panels.
  panel->Hide();
  return panel;
}

// Where a panel's rows go: the panel itself, or the one panel a scrolled page moves.
static wxWindow* RowsOf(wxWindow* panel) {
  // The content panel is recognised as the first child, so NewPanel must not put another child in
  // before it.
  if (dynamic_cast<wxScrolledWindow*>(panel) && !panel->GetChildren().empty()) return panel->GetChildren().front();
  return panel;
}

// Must be called in page order: the new entries of panels_ and subpanels_ are found later by this
// index.
void PreferencesDialog::BuildPage(int index, const PageDef& def) {
  wxWindow* page = NewPanel(this, def.body, wxPoint(140, 50), wxSize(450, 255));
  page->SetName(wxString::Format("page.%d", index));
  panels_.push_back(page);
  BuildRows(index, def.body, RowsOf(page));
  auto& named = subpanels_.emplace_back();
  for (const PanelDef& sub : def.subpanels) {
    // Sub-panels of a page lie on top of each other, 40 pixels down so that the page's top row
    // stays visible; 255 less 40 leaves the height of 215.
    wxWindow* panel = NewPanel(RowsOf(page), sub, wxPoint(0, 40), wxSize(450, 215));
    panel->SetName(Wx(sub.name));
    named[sub.name] = panel;
    BuildRows(index, sub, RowsOf(panel));
  }
}

void PreferencesDialog::BuildRows(int page, const PanelDef& def, wxWindow* panel) {
  // A scrolled panel has room for its whole content; only a fixed one may need closer rows.
  const int height = def.contentHeight > 0 ? def.contentHeight : panel->GetClientSize().GetHeight();
  // The pitch is the distance between row tops: with a pitch of 25, the third row would sit 50
  // pixels below kRowTop.
  const int pitch = RowPitchFor(def.rows.size(), height);
  for (std::size_t i = 0; i < def.rows.size(); ++i)
    rows_.push_back(MakeRow(def.rows[i], *this, panel, kRowTop + static_cast<int>(i) * pitch, page));
}

void PreferencesDialog::FillPages() {
  // Page by page, each page's rules applied once its controls hold their values.
  for (int page = 0; page < static_cast<int>(panels_.size()); ++page) {
    for (auto& row : rows_)
      if (row->page == page) row->Fill(settings_);
    // A second pass, because a rule may act on a row that comes later on the page than its
    // governor.
    for (auto& row : rows_)
      if (row->page == page) ApplyRules(*row);
  }
}

void PreferencesDialog::OnPageSelected(wxTreeEvent&) {
  wxTreeItemId selected = pages_->GetSelection();
  wxTreeItemIdValue cookie;
  int index = 0;
  // Items were added in page-table order, so the count of steps to the selected item is its page
  // index. If nothing is selected, no item matches and the page stays as it is.
  for (wxTreeItemId item = pages_->GetFirstChild(pages_->GetRootItem(), cookie); item.IsOk();
       item = pages_->GetNextSibling(item), ++index)
    if (item == selected) return ShowPage(index);
}

void PreferencesDialog::ShowPage(int index) {
  if (index < 0 || index >= static_cast<int>(panels_.size())) return;
  title_->SetLabel(PrefText(PreferencePages()[static_cast<std::size_t>(index)].title));
  for (std::size_t i = 0; i < panels_.size(); ++i) panels_[i]->Show(static_cast<int>(i) == index);
  current_ = index;
}

wxString PreferencesDialog::HeaderTitle() const { return title_->GetLabel(); }

// Gives the first row bound to the field, on whichever page it is, or null. Rows without a field
// are passed over.
BoundRow* PreferencesDialog::Find(std::string_view field) {
  for (auto& row : rows_)
    if (row->field && field == row->field->name) return row.get();
  return nullptr;
}

void PreferencesDialog::ApplyRules(BoundRow& governor) {
  auto& subpanels = subpanels_[static_cast<std::size_t>(governor.page)];
  if (governor.def.kind == RowKind::Format) {
    // A format row governs all sub-panels of its page: the one named like the chosen key shows and
    // the others hide, or all hide when no name matches.
    for (auto& [name, panel] : subpanels) panel->Show(name == governor.Key());
    return;
  }
  if (!governor.field) return;
  for (const DependentRule& rule : DependentRules()) {
    // The string_view makes this a comparison of the text, not of pointers.
    if (governor.field->name != std::string_view(rule.governor)) continue;
    bool on = RuleOn(rule, governor.Value());
    for (const std::string& target : rule.targets) {
      // A target name is tried first as a sub-panel of the governor's page, then as a field on any
      // page. A name that fits neither is ignored.
      if (auto panel = subpanels.find(target); panel != subpanels.end()) panel->second->Show(on);
      else if (BoundRow* row = Find(target)) rule.effect == RuleEffect::Enable ? row->Enable(on) : row->Show(on);
    }
  }
}

}  // namespace rv
