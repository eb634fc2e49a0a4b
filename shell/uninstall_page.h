#pragma once
// The uninstall window (window 10) that the product's uninstaller opens with -U: one check
// box, ticked, that sends the user to the uninstall page on the maker's web site.
#include <wx/checkbox.h>

#include <functional>

#include "shell/small_dialog.h"

namespace rv::shell {

// Control numbers of window 10.
inline constexpr int kUninstallVisit = 1;
inline constexpr int kUninstallNext = 2;

class UninstallPage : public SmallDialog {
 public:
  // Opens at once, centred on the screen; onFinished runs once when it closes.
  explicit UninstallPage(std::function<void()> onFinished = {});

  wxCheckBox* VisitBox() const { return visit_; }

  void Act(int control) override;
  int EnterControl() const override { return kUninstallNext; }
  int EscapeControl() const override { return kCloseRequest; }

 private:
  wxCheckBox* visit_ = nullptr;
  std::function<void()> onFinished_;
};

}  // namespace rv::shell
