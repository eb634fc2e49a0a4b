/*
 * Checks that a reset zeroes the pending refresh and the tab number but leaves both custom
 * extension strings alone, starting from non-zero values so the change shows.
 */
#include "shell/core/window_state.h"

#include <gtest/gtest.h>

namespace rv::shell {
namespace {

TEST(WindowState, ResetClearsWhatIsPendingAndKeepsTheFinderPair) {
  WindowState window;
  window.InterfaceRefresh = 2;
  window.PreferencesTab = 3;
  window.CustomFromExtension = "cr2";
  window.CustomToExtension = "jpg";
  ResetWindowState(window);
  EXPECT_EQ(window.InterfaceRefresh, 0);
  EXPECT_EQ(window.PreferencesTab, 0);
  EXPECT_EQ(window.CustomFromExtension, "cr2");
  EXPECT_EQ(window.CustomToExtension, "jpg");
}

}  // namespace
}  // namespace rv::shell
