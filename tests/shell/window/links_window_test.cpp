// Links with no program to open them: the menu, the about box, the finder and the update
// and uninstall pages all go through one path, which must stay silent.
#include <wx/log.h>
#include <wx/toplevel.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shell/window/main_window_fixture.h"

namespace rv::test {
namespace {

// Keeps every error the toolkit logs instead of showing it in a box.
class ErrorLog : public wxLog {
 public:
  int errors = 0;

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
    fprintf(stderr, "LOG %d %s\n", (int)level, msg.utf8_str().data());
    if (level <= wxLOG_Error) ++errors;
  }
};

class DeadLinksTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Two desktops without a browser or mail program: one whose xdg-open fails, one without it.
    const std::string failing = scratch_ / "failing", none = scratch_ / "none";
    ASSERT_EQ(mkdir(failing.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(none.c_str(), 0755), 0);
    ASSERT_TRUE(WriteTextFile(failing + "/xdg-open", "#!/bin/sh\nexit 3\n"));
    ASSERT_EQ(chmod((failing + "/xdg-open").c_str(), 0755), 0);
    paths_ = {failing, none};
    for (const char* name : {"BROWSER", "MAILER"}) unsetenv(name);
    previous_ = wxLog::SetActiveTarget(&log_);
  }
  void TearDown() override {
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous_);
    MainWindowTest::TearDown();
  }

  // Runs open() on each desktop; nothing may be logged as an error or shown besides the window.
  void ExpectSilent(const std::function<void()>& open) {
    for (const std::string& path : paths_) {
      SCOPED_TRACE(path);
      const ScopedEnv env("PATH", path);
      log_.errors = 0;
      open();
      PumpPending();
      wxLog::FlushActive();
      EXPECT_EQ(log_.errors, 0);
      for (const wxWindow* w : wxTopLevelWindows) EXPECT_TRUE(w == window_ || !w->IsShown()) << w->GetLabel();
    }
  }

  std::vector<std::string> paths_;
  ErrorLog log_;
  wxLog* previous_ = nullptr;
};

TEST_F(DeadLinksTest, HelpMenuLinksFailWithoutAWord) {
  for (int command : {shell::kCmdVisitHomepage, shell::kCmdSendFeedback, shell::kCmdManual}) {
    SCOPED_TRACE(command);
    ExpectSilent([&] { window_->RunCommand(command); });
  }
}

// The about box, the finder, the update and the uninstall pages hand these to the same path.
TEST_F(DeadLinksTest, EveryKindOfTargetFailsSilently) {
  for (const std::string target : {std::string("https://www.quandrel.example/velinx/"),
                                   std::string("mailto:support@quandrel.example?subject=x"), MakeRawFile("a.cr2")}) {
    SCOPED_TRACE(target);
    ExpectSilent([&] { shell::OpenWithShell(target); });
  }
}

}  // namespace
}  // namespace rv::test
