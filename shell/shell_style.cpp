/*
 * Reduces the padding of controls by giving their GTK widgets names that one style sheet selects.
 * The public functions differ only in the name they hand to Style, which installs the sheet before
 * naming the widget.
 */
#include "shell/shell_style.h"

#include "shell/gtk_calls.h"

namespace rv::shell {

namespace {

constexpr const char* kName = "velinx-shell";
constexpr const char* kStripName = "velinx-strip";
constexpr const char* kCompactName = "velinx-compact";

// The # selectors must match the three names above.
constexpr const char* kCss = R"css(
#velinx-shell entry {
  min-height: 0; padding-top: 0; padding-bottom: 0; padding-left: 4px; padding-right: 4px; }
#velinx-shell combobox button {
  min-height: 0; padding-top: 0; padding-bottom: 0; padding-left: 4px; padding-right: 4px; }
#velinx-strip { min-height: 0; min-width: 0; padding: 0; }
#velinx-shell progressbar trough, #velinx-shell progressbar progress { min-height: 14px; }
#velinx-compact { min-height: 0; padding-top: 0; padding-bottom: 0; }
)css";

// Names a control for the style sheet, which is installed with the first control named.
void Style(wxWindow* control, const char* name) {
  // Without a handle there is nothing to name, so call this after the control is created.
  if (!control || !control->GetHandle()) return;
  // A static initialiser runs once, so later calls skip the installation.
  [[maybe_unused]] static const bool installed = (AddScreenStyle(kCss), true);
  NameWidget(control, name);
}

}  // namespace

void UseShellStyle(wxWindow* topLevel) { Style(topLevel, kName); }

void UseStripStyle(wxWindow* button) { Style(button, kStripName); }

void UseCompactButton(wxWindow* button) { Style(button, kCompactName); }

}  // namespace rv::shell
