#pragma once
// What the about dialog, the converter finder and the uninstall page share: a captioned
// window of a fixed client size, centred on the main window, which it disables while it is
// open; keyboard shortcuts and clicks both arrive as one "act on control n" call. A kind of
// which only one may be open at a time keeps that one in a slot (see OpenOnce).
#include <wx/dialog.h>

#include <string_view>

namespace rv::shell {

inline wxString Utf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

class SmallDialog : public wxDialog {
 public:
  // Act() receives this for a close request (the close box, or Escape where it only closes).
  static constexpr int kCloseRequest = 0;

  // Acts as a click on control (or kCloseRequest).
  virtual void Act(int control) = 0;
  // The control Enter and Escape stand for (kCloseRequest to just close).
  virtual int EnterControl() const = 0;
  virtual int EscapeControl() const = 0;

  // Enables the main window again, closes this one and gives the main window the focus.
  void Finish();
  bool Finished() const { return finished_; }

 protected:
  // openSlot, when given, holds this dialog from now until it finishes or is deleted.
  SmallDialog(wxWindow* mainWindow, const wxString& title, wxSize clientSize, SmallDialog** openSlot = nullptr);
  ~SmallDialog() override;
  // Places a control at a rectangle in logical 96-DPI units.
  void Place(wxWindow* control, int x, int y, int w, int h);
  // Shows the window and disables the main window; call once the controls exist.
  void Open();

 private:
  void OnCharHook(wxKeyEvent& event);
  void LeaveSlot();
  wxWindow* mainWindow_;
  SmallDialog** openSlot_;
  bool finished_ = false;
};

// Raises the open dialog of a kind that exists only once (Dialog::Current()), or opens a
// new one.
template <class Dialog>
void OpenOnce(wxWindow* mainWindow) {
  if (Dialog* open = Dialog::Current()) return open->Raise();
  new Dialog(mainWindow);
}

}  // namespace rv::shell
