#pragma once
// The main window and the progress window place controls at the spec's fixed sizes (edit
// fields 20 high, lists 21, tool strips 24, buttons 25); the default GTK theme pads entries,
// combo boxes and buttons to about 34 pixels, which would clip their text. This style takes
// that padding out inside the shell's own top-level windows (not in system dialogs).
class wxWindow;

namespace rv::shell {

void UseShellStyle(wxWindow* topLevel);

}  // namespace rv::shell
