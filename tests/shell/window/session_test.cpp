// A whole window session on a real display: the settings a window run saves, and the
// single-instance rule between two velinxcmd processes.
#include <gtest/gtest.h>
#include <wx/dnd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/window_door.h"
#include "formats/product.h"
#include "settings/config_file.h"
#include "shell/main_window.h"
#include "shell/module_entry.h"
#include "shell/module_state.h"
#include "shell/window/foreign_window.h"
#include "shell/window/window_support.h"
#include "support/files.h"
#include "support/run_process.h"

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
    client = w.LogicalClientSize();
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

// The files the desktop hands over ("velinxcmd %F") start in the input field, as if dropped:
// one file as the input file, several files and folders as the queue.
TEST_F(SessionTest, FilesHandedOverAtTheStartAreTheInput) {
  ScratchDir photos;
  const std::string raw = photos / "b.nef", second = photos / "c.cr2";
  WriteTextFile(raw, "raw");
  WriteTextFile(second, "raw");
  const std::string card = photos / "card/";
  std::filesystem::create_directories(card);
  WriteTextFile(card + "d.dng", "raw");
  std::string field, folder;
  std::vector<std::string> queued;
  const auto look = [&](shell::MainWindow& w) {
    field = w.InputFieldText();
    folder = w.FolderListText();
    queued = w.Queue().inputs;
    w.Close();
  };
  shell::RunMainWindowSession(look, {raw});
  EXPECT_EQ(field, raw);
  EXPECT_EQ(folder, photos.path());
  EXPECT_TRUE(queued.empty());

  shell::RunMainWindowSession(look, {second, raw, card});
  EXPECT_EQ(queued, (std::vector<std::string>{raw, second, card}));
  EXPECT_EQ(folder, photos.path());
}

TEST_F(SessionTest, AStoredGeometryIsUsedAndWrittenBack) {
  ASSERT_FALSE(EnsureConfigFolder().empty());
  WriteTextFile(ConfigFile(), "[Window]\r\nX=40\r\nY=50\r\nWidth=640\r\nHeight=260\r\n");
  wxSize client;
  wxPoint position;
  shell::RunMainWindowSession([&](shell::MainWindow& w) {
    PumpUntil([&] { return w.LogicalClientSize().x == 640; }, 2000);
    client = w.LogicalClientSize();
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

// From outside, as a user starts the program twice: the first window stays, the second
// process ends at once with 0; closing the first window saves its configuration.
TEST_F(SessionTest, ASecondWindowOfTheSameVersionEndsAtOnce) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", scratch_.path());
  ForeignWindows windows;
  ASSERT_TRUE(windows.Ready());
  ChildProcess first(RV_VELINXCMD, {});
  ASSERT_GT(first.Pid(), 0);
  const unsigned long window = windows.WaitForWindowOf(first.Pid(), 20000);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(windows.Title(window), "Rawvelin 3.2");

  const auto start = std::chrono::steady_clock::now();
  const ProcessResult second = RunProcess(RV_VELINXCMD, {});
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.out, "");
  EXPECT_LT(seconds.count(), 10);

  EXPECT_EQ(first.WaitForExit(0), -1) << "the first window must still be open";
  EXPECT_FALSE(FileExists(ConfigFile()));
  ASSERT_TRUE(windows.RequestClose(window));
  EXPECT_EQ(first.WaitForExit(20000), 0);
  EXPECT_TRUE(FileExists(ConfigFile()));
}

// A later start hands its files to the open window and ends with 0 once they are queued;
// they join what the window holds. In this process the window, as velinxcmd would open it.
TEST_F(SessionTest, ALaterStartsFilesJoinTheOpenWindow) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", scratch_.path());
  WindowManager manager;
  ScratchDir photos;
  const std::string a = photos / "a.cr2", b = photos / "b.nef", card = photos / "card/";
  WriteTextFile(a, "raw");
  WriteTextFile(b, "raw");
  std::filesystem::create_directories(card);
  WriteTextFile(card + "c.dng", "raw");
  const InstanceNames names = InstanceNamesFor(DisplayKey());
  ASSERT_TRUE(TakeLock(names.lockPath));
  const int door = OpenDoor(names.socketAddress);
  ASSERT_GE(door, 0);
  int code = -1;
  std::vector<std::string> queued;
  shell::RunMainWindowSession(
      [&](shell::MainWindow& w) {
        ChildProcess later(RV_VELINXCMD, {b, card});
        PumpUntil([&] { return (code = later.WaitForExit(0)) != -1; }, 20000);
        queued = w.Queue().inputs;
        w.Close();
      },
      {a}, door);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(queued, (std::vector<std::string>{a, b, card}));
}

// Two processes, as the desktop starts them: the files of the second arrive in the first
// window (which then follows their folder) and the second ends with 0 and without a word.
// Another display is another session with its own window.
TEST_F(SessionTest, TheDesktopsSecondStartHandsItsFilesToTheFirstWindow) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", scratch_.path());
  WindowManager manager;
  EXPECT_TRUE(manager.Running());
  ScratchDir photos;
  const std::string a = photos / "a.cr2", b = photos / "b.nef";
  WriteTextFile(a, "raw");
  WriteTextFile(b, "raw");
  ForeignWindows windows;
  ASSERT_TRUE(windows.Ready());
  ChildProcess first(RV_VELINXCMD, {});
  const unsigned long window = windows.WaitForWindowOf(first.Pid(), 20000);
  ASSERT_NE(window, 0u);

  const ProcessResult second = RunProcess(RV_VELINXCMD, {a, b});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(first.WaitForExit(0), -1) << "the first window must still be open";

  // The same user on another display gets a window of its own.
  const ProcessResult elsewhere = RunProcess(RV_VELINXCMD, {a}, {"DISPLAY=:987654"});
  EXPECT_NE(elsewhere.out.find("Error: cannot open the window"), std::string::npos) << elsewhere.out;

  ASSERT_TRUE(windows.RequestClose(window));
  EXPECT_EQ(first.WaitForExit(20000), 0);
  Settings saved;
  LoadSettings(saved, ConfigFile());
  EXPECT_EQ(saved.RecentOutFolders, photos.path()) << "the handed-over queue set the output folder";
}

TEST_F(SessionTest, ACommandLineRunDoesNotTouchTheConfiguration) {
  ScratchDir photos;
  const ProcessResult run = RunProcess(RV_VELINXCMD, {"-i", photos / "missing.cr2", "-o", photos.path()});
  EXPECT_NE(run.out.find("Rawvelin 3.2"), std::string::npos);
  EXPECT_FALSE(FileExists(ConfigFile()));
}

}  // namespace
}  // namespace rv::test
