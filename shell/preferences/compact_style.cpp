/*
 * Tightens GTK controls in two ways. One is a style sheet added to the whole screen, whose rules
 * all start with one widget name, so they take effect only inside a window given that name. The
 * other is direct GTK calls on a control's native handle, which change that control alone.
 */
#include "shell/preferences/compact_style.h"

#include "shell/gtk_calls.h"

namespace rv {

namespace {

// Must match the #name in each rule below, or the rules stop applying.
constexpr const char* kName = "velinx-preferences";

// The default theme pads entries, buttons and lists to 34 pixels; rows here are 20 high.
constexpr const char* kCss = R"css(
#velinx-preferences entry, #velinx-preferences spinbutton, #velinx-preferences button,
#velinx-preferences combobox button, #velinx-preferences scale {
  min-height: 0; min-width: 0; padding-top: 0; padding-bottom: 0; }
#velinx-preferences entry { padding-left: 4px; padding-right: 4px; }
#velinx-preferences button, #velinx-preferences combobox button { padding-left: 4px; padding-right: 4px; }
#velinx-preferences spinbutton button { padding: 0; min-width: 16px; }
#velinx-preferences spinbutton entry { padding-left: 2px; padding-right: 0; }
#velinx-preferences scale { padding: 0; }
#velinx-preferences scale slider { min-height: 12px; min-width: 12px; margin: -4px; }
#velinx-preferences scale trough { min-height: 4px; }
)css";

}  // namespace

void UseCompactControls(wxWindow* topLevel) {
  // The static initialiser runs on the first call only, so the sheet is added once however many
  // windows are named.
  [[maybe_unused]] static const bool installed = (shell::AddScreenStyle(kCss), true);
  shell::NameWidget(topLevel, kName);
}

void UseClassicScrollBars(wxWindow* scrolled) { gtk_scrolled_window_set_overlay_scrolling(scrolled->GetHandle(), 0); }

void UseNarrowSpinBox(wxWindow* spin) { gtk_entry_set_width_chars(spin->GetHandle(), 1); }

}  // namespace rv
