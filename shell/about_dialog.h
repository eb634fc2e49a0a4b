#pragma once
// The about dialog (window 8): banner, title, legal notice, the web site and mail links.
#include "shell/small_dialog.h"

namespace rv::shell {

// Control numbers of window 8.
inline constexpr int kAboutBanner = 369;
inline constexpr int kAboutTitle = 371;
inline constexpr int kAboutNotice = 372;
inline constexpr int kAboutFrame = 373;
inline constexpr int kAboutWebsiteLabel = 374;
inline constexpr int kAboutMailLabel = 375;
inline constexpr int kAboutWebsiteLink = 376;
inline constexpr int kAboutMailLink = 377;
inline constexpr int kAboutOk = 381;

class AboutDialog : public SmallDialog {
 public:
  // Opens at once; the dialog closes and deletes itself.
  explicit AboutDialog(wxWindow* mainWindow);
  // The open dialog, if any.
  static AboutDialog* Current();

  void Act(int control) override;
  int EnterControl() const override { return kAboutOk; }
  int EscapeControl() const override { return kAboutOk; }
};

}  // namespace rv::shell
