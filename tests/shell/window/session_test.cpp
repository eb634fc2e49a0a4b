// Part 2.1 steps 7 and 8 on a real display: the settings a window run saves, and the
// single-instance rule between two velinxcmd processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dnd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "formats/product.h"
#include "settings/config_file.h"
#include "shell/main_window.h"
#include "shell/module_entry.h"
#include "shell/module_state.h"
#include "shell/window/window_support.h"
#include "support/files.h"
#include "support/run_process.h"

extern char** environ;

namespace rv::test {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SessionTest : public ::testing::Test {
 protected:
  std::string ConfigFile() const { return scratch_.path() + "Quandrel/velinx/config.ini"; }

  ScratchDir scratch_;
  ScopedEnv config_{"XDG_CONFIG_HOME", scratch_.path()};
};

TEST_F(SessionTest, ClosingTheWindowSavesGeometryAndTheRecentFolder) {
  ScratchDir photos;
  const std::string raw = photos / "a.cr2";
  WriteTextFile(raw, "raw");
  wxPoint position;
  wxSize client;
  bool ran = false;
  shell::RunMainWindowSession([&](shell::MainWindow& w) {
    ran = true;
    wxArrayString files;
    files.Add(wxString::FromUTF8(raw));
    w.FileDropTarget()->OnDropFiles(0, 0, files);
    position = w.GetPosition();
    client = w.SpecClientSize();
    w.Close();  // the close box
  });
  ASSERT_TRUE(ran);
  ASSERT_TRUE(FileExists(ConfigFile()));
  Settings saved;
  LoadSettings(saved, ConfigFile());
  EXPECT_EQ(saved.RecentOutFolders, photos.path());
  EXPECT_EQ(saved.IsMaximized, 0);
  EXPECT_EQ(saved.WindowWidth, client.x);
  EXPECT_EQ(saved.WindowHeight, client.y);
  EXPECT_EQ(saved.WindowWidth, 510);
  EXPECT_EQ(saved.WindowHeight, 260);
  EXPECT_EQ(saved.WindowX, position.x);
  EXPECT_EQ(saved.WindowY, position.y);
  EXPECT_EQ(shell::ShellSettings().ConfigPath, ConfigFile());
}

TEST_F(SessionTest, AStoredGeometryIsUsedAndWrittenBack) {
  ASSERT_FALSE(EnsureConfigFolder().empty());
  WriteTextFile(ConfigFile(), "[Window]\r\nX=40\r\nY=50\r\nWidth=640\r\nHeight=260\r\n");
  wxSize client;
  wxPoint position;
  shell::RunMainWindowSession([&](shell::MainWindow& w) {
    PumpUntil([&] { return w.SpecClientSize().x == 640; }, 2000);
    client = w.SpecClientSize();
    position = w.GetPosition();
    w.RunCommand(3);  // Exit
  });
  EXPECT_EQ(client.x, 640);
  EXPECT_EQ(client.y, 260);
  EXPECT_EQ(position, wxPoint(40, 50));
  Settings saved;
  LoadSettings(saved, ConfigFile());
  EXPECT_EQ(saved.WindowWidth, 640);
  EXPECT_EQ(saved.WindowX, 40);
  EXPECT_EQ(saved.WindowY, 50);
}

TEST_F(SessionTest, WithoutHistoryTheRecentFoldersAreEmptiedAtTheEnd) {
  ASSERT_FALSE(EnsureConfigFolder().empty());
  WriteTextFile(ConfigFile(), "[Advanced]\r\nOut Folders History=0\r\n");
  ScratchDir photos;
  const std::string raw = photos / "a.cr2";
  WriteTextFile(raw, "raw");
  std::string during;
  shell::RunMainWindowSession([&](shell::MainWindow& w) {
    wxArrayString files;
    files.Add(wxString::FromUTF8(raw));
    w.FileDropTarget()->OnDropFiles(0, 0, files);
    during = shell::ShellSettings().RecentOutFolders;
    w.Close();
  });
  EXPECT_EQ(during, photos.path());
  Settings saved;
  LoadSettings(saved, ConfigFile());
  EXPECT_EQ(saved.RecentOutFolders, "");
  EXPECT_EQ(saved.OutFoldersHistory, 0);
}

// True when /proc/locks shows a flock held by pid.
bool HoldsFlock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string id = " " + std::to_string(pid) + " ";
  while (std::getline(locks, line))
    if (line.find("FLOCK") != std::string::npos && line.find(id) != std::string::npos) return true;
  return false;
}

TEST_F(SessionTest, ASecondWindowOfTheSameVersionEndsAtOnce) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", scratch_.path());
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string program = RV_VELINXCMD;
  char* argv[] = {program.data(), nullptr};
  pid_t first = 0;
  ASSERT_EQ(posix_spawn(&first, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The first process holds the instance lock once it has decided to open its window.
  const bool locked = PumpUntil([&] { return HoldsFlock(first); }, 20000);
  EXPECT_TRUE(locked);

  const auto start = std::chrono::steady_clock::now();
  const ProcessResult second = RunProcess(program, {});
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.out, "");
  EXPECT_LT(seconds.count(), 10);

  int status = 0;
  EXPECT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first window must still be open";
  kill(first, SIGTERM);
  waitpid(first, &status, 0);
}

TEST_F(SessionTest, ACommandLineRunDoesNotTouchTheConfiguration) {
  ScratchDir photos;
  const ProcessResult run = RunProcess(RV_VELINXCMD, {"-i", photos / "missing.cr2", "-o", photos.path()});
  EXPECT_NE(run.out.find("Rawvelin 3.2"), std::string::npos);
  EXPECT_FALSE(FileExists(ConfigFile()));
}

}  // namespace
}  // namespace rv::test
