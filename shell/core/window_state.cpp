/*
 * Defines the window state the dialogs share, and its partial reset.
 */
#include "shell/core/window_state.h"

namespace rv::shell {

WindowState gWindow;

void ResetWindowState(WindowState& w) {
  w.InterfaceRefresh = 0;
  w.PreferencesTab = 0;
}

}  // namespace rv::shell
