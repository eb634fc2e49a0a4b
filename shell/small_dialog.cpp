/*
 * Gives a family of small dialogs one life cycle. The constructor claims the slot and wires the
 * input, the derived class adds its controls and calls Open(), and Finish() undoes what Open()
 * did. Clicks, Enter, Escape and the close box all end in the derived Act(), and the window stays
 * until that calls Finish().
 */
#include "shell/small_dialog.h"

#include "shell/preferences/compact_style.h"

namespace rv::shell {

SmallDialog::SmallDialog(wxWindow* mainWindow, const wxString& title, wxSize clientSize, SmallDialog** openSlot)
    : wxDialog(mainWindow, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      mainWindow_(mainWindow),
      openSlot_(openSlot) {
  if (openSlot_) *openSlot_ = this;
  // The rows are 20 pixels high, less than the toolkit pads its entries and buttons to.
  UseCompactControls(this);
  SetClientSize(FromDIP(clientSize));
  Bind(wxEVT_CHAR_HOOK, &SmallDialog::OnCharHook, this);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Act(kCloseRequest); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { Act(event.GetId()); });
}

SmallDialog::~SmallDialog() { LeaveSlot(); }

void SmallDialog::LeaveSlot() {
  // Cleared only while it still names this dialog: the destructor runs after Finish() and must not
  // wipe a newer dialog that has taken the slot since.
  if (openSlot_ && *openSlot_ == this) *openSlot_ = nullptr;
}

void SmallDialog::Place(wxWindow* control, int x, int y, int w, int h) {
  control->SetSize(FromDIP(x), FromDIP(y), FromDIP(w), FromDIP(h));
}

void SmallDialog::Open() {
  if (mainWindow_) CentreOnParent();
  else CentreOnScreen();
  Show();
  if (mainWindow_) mainWindow_->Disable();
}

void SmallDialog::Finish() {
  LeaveSlot();  // a dialog on its way out is no longer the open one
  if (finished_) return;
  finished_ = true;
  // A disabled window cannot be activated, so the main window is enabled before this one
  // disappears.
  if (mainWindow_) mainWindow_->Enable();
  Hide();
  Destroy();
  if (mainWindow_) mainWindow_->SetFocus();
}

void SmallDialog::OnCharHook(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      Act(EnterControl());
      break;
    case WXK_ESCAPE:
      Act(EscapeControl());
      break;
    default:
      event.Skip();
  }
}

}  // namespace rv::shell
