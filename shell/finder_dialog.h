#pragma once
// The converter finder (window 6): two extensions and a search that opens the maker's page
// for converting the one into the other.
#include <wx/textctrl.h>

#include "shell/small_dialog.h"

namespace rv::shell {

// Control numbers of window 6.
inline constexpr int kFinderFromLabel = 358;
inline constexpr int kFinderFrom = 359;
inline constexpr int kFinderToLabel = 360;
inline constexpr int kFinderTo = 361;
inline constexpr int kFinderSearch = 362;

class FinderDialog : public SmallDialog {
 public:
  // Opens at once with empty fields; the dialog closes and deletes itself.
  explicit FinderDialog(wxWindow* mainWindow);
  // The open dialog, if any.
  static FinderDialog* Current();

  wxTextCtrl* FromField() const { return from_; }
  wxTextCtrl* ToField() const { return to_; }

  void Act(int control) override;
  int EnterControl() const override { return kFinderSearch; }
  int EscapeControl() const override { return kCloseRequest; }

 private:
  void Search();

  wxTextCtrl* from_ = nullptr;
  wxTextCtrl* to_ = nullptr;
};

}  // namespace rv::shell
