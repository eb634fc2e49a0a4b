// A silent terminal: the window paths print no GLib or GTK critical or warning, with
// G_DEBUG unset, as a user started from a terminal would see them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "shell/window/foreign_window.h"
#include "shell/window/window_support.h"
#include "support/files.h"
#include "support/run_process.h"

namespace rv::test {
namespace {

// The toolkit's complaints among the lines: "(prog:123): Gtk-CRITICAL **: ..." and the like.
std::string ToolkitComplaints(const std::string& text) {
  std::string found;
  for (const std::string& line : SplitLines(text))
    if (line.find("-CRITICAL **") != std::string::npos || line.find("-WARNING **") != std::string::npos)
      found += line + "\n";
  return found;
}

// The window tests of the main window, its dialogs, the preferences and the conversions, in a
// process of their own whose standard error is kept.
TEST(ToolkitMessages, NoneWhileTheWindowsAreUsed) {
  const ProcessResult run = RunProcessCapturingErrors(
      "/proc/self/exe",
      {"--gtest_filter=PreferencesWindowTest.*:ConversionWindowTest.*:SmallDialogTest.*:MainWindowTest.*:"
       "BatchWindowTest.*:SessionTest.*"},
      {"G_DEBUG="});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("[  PASSED  ]"), std::string::npos) << run.out;
  EXPECT_EQ(ToolkitComplaints(run.err), "");
}

// The program itself under a window manager, ended with Alt+X typed on the keyboard.
TEST(ToolkitMessages, NoneWhenTheProgramEndsWithAltX) {
  const std::string xdotool = "/usr/bin/xdotool";
  if (access(xdotool.c_str(), X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
  ScratchDir scratch;
  ScopedEnv config("XDG_CONFIG_HOME", scratch.path());
  ScopedEnv runtime("XDG_RUNTIME_DIR", scratch.path());
  ScopedEnv debug("G_DEBUG", "");
  WindowManager manager;
  ASSERT_TRUE(manager.Running());
  ForeignWindows windows;
  ASSERT_TRUE(windows.Ready());
  const std::string errors = scratch / "stderr.txt";
  ChildProcess program("/bin/sh", {"-c", "exec \"$0\" 2>\"$1\"", RV_VELINXCMD, errors});
  const unsigned long window = windows.WaitForWindowOf(program.Pid(), 20000);
  ASSERT_NE(window, 0u);
  const ProcessResult typed =
      RunProcess(xdotool, {"windowactivate", "--sync", std::to_string(window), "key", "--clearmodifiers", "alt+x"});
  EXPECT_EQ(typed.exitCode, 0);
  const int code = program.WaitForExit(20000);
  if (code == -1) windows.RequestClose(window);
  EXPECT_EQ(code, 0) << "Alt+X did not end the program";
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(ToolkitComplaints(text.str()), "");
}

}  // namespace
}  // namespace rv::test
