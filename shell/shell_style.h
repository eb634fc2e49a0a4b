#pragma once
// The main window and the progress window place controls at fixed sizes (edit
// fields 20 high, lists 21, tool strips 24, buttons 25); the default GTK theme pads entries,
// combo boxes and buttons to about 34 pixels, which would clip their text. This style takes
// that padding out inside the shell's own top-level windows (not in system dialogs).
class wxWindow;

namespace rv::shell {

// Entries and combo boxes of the window lose their vertical padding.
void UseShellStyle(wxWindow* topLevel);
// A one-button tool strip (24 x 24 around a 16-pixel picture): no padding at all.
void UseStripStyle(wxWindow* button);
// A push button of the fixed 25-pixel height: no vertical padding.
void UseCompactButton(wxWindow* button);

}  // namespace rv::shell
