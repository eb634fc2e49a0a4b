// The window module seen from velinxcmd, without a display: the command line never links the
// toolkit, and a display that cannot be reached gives one clear line instead of a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/files.h"
#include "support/run_process.h"

namespace rv::test {
namespace {

class EnvOverride {
 public:
  EnvOverride(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~EnvOverride() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

TEST(ShellModule, VelinxcmdDoesNotLinkTheToolkit) {
  const ProcessResult ldd = RunProcess("/usr/bin/ldd", {RV_VELINXCMD});
  ASSERT_EQ(ldd.exitCode, 0);
  EXPECT_NE(ldd.out.find("libc.so"), std::string::npos);
  for (const char* library : {"libwx_", "libgtk", "libgdk"}) EXPECT_EQ(ldd.out.find(library), std::string::npos) << library;
}

TEST(ShellModule, AnUnreachableDisplayGivesOneLine) {
  const std::string program = RV_VELINXCMD;
  const std::string module = program.substr(0, program.rfind('/') + 1) + "libvelinx-shell.so";
  if (!FileExists(module)) GTEST_SKIP() << "the window module is not built here";
  ScratchDir dir;
  EnvOverride display("DISPLAY", ":4711");
  EnvOverride wayland("WAYLAND_DISPLAY", "");
  EnvOverride runtime("XDG_RUNTIME_DIR", dir.path());
  EnvOverride config("XDG_CONFIG_HOME", dir.path());
  const ProcessResult run = RunProcess(RV_VELINXCMD, {});
  EXPECT_EQ(run.out, "Error: cannot open the window: no display\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(FileExists(dir.path() + "Quandrel/velinx/config.ini"));
}

}  // namespace
}  // namespace rv::test
