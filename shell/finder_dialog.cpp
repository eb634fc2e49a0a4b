/*
 * Asks for two file extensions and opens the page for that pair through the shell. Search passes
 * the fields through gWindow, from which the page address is built; when they are not accepted, it
 * warns and leaves the dialog open.
 */
#include "shell/finder_dialog.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "shell/core/window_state.h"
#include "shell/core/finder.h"
#include "shell/dialogs.h"
#include "shell/shell_services.h"
#include "text/language_table.h"

namespace rv::shell {

namespace {

// Handed to SmallDialog by address, and to no other class, so the cast in Current() holds; null
// stays null.
SmallDialog* gFinder = nullptr;  // the open finder

wxString FinderText(const char* key) { return Utf8(GetText("Custom-Converter", key)); }

}  // namespace

FinderDialog::FinderDialog(wxWindow* mainWindow)
    : SmallDialog(mainWindow, FinderText("Title"), wxSize(370, 60), &gFinder) {
  Place(new wxStaticText(this, kFinderFromLabel, FinderText("From")), 10, 23, 40, 20);
  from_ = new wxTextCtrl(this, kFinderFrom);
  Place(from_, 50, 20, 80, 20);
  Place(new wxStaticText(this, kFinderToLabel, FinderText("To")), 150, 23, 30, 20);
  to_ = new wxTextCtrl(this, kFinderTo);
  Place(to_, 180, 20, 80, 20);
  auto* search = new wxButton(this, kFinderSearch, FinderText("Search"));
  Place(search, 280, 18, 80, 25);
  search->SetDefault();
  Open();
  from_->SetFocus();
}

FinderDialog* FinderDialog::Current() { return static_cast<FinderDialog*>(gFinder); }

void FinderDialog::Act(int control) {
  if (control == kFinderSearch) return Search();
  if (control == kCloseRequest) Finish();
}

void FinderDialog::Search() {
  if (!ReadFinderExtensions(from_->GetValue().utf8_string(), to_->GetValue().utf8_string(), gWindow)) {
    ShowWarning(GetText("Msg", "Empty extensions"), this);
    return;
  }
  Hide();
  OpenWithShell(FinderPageAddress(gWindow));
  // Closes by the same route as Escape. It comes last because the dialog deletes itself on
  // closing.
  Act(kCloseRequest);
}

}  // namespace rv::shell

namespace rv {

void ShowConverterFinder(wxWindow* mainWindow) { shell::OpenOnce<shell::FinderDialog>(mainWindow); }

}  // namespace rv
