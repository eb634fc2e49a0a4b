#pragma once
// A main window opened the way the program entry opens it, for one test.
#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/statusbr.h>

#include <optional>

#include "engine/job.h"
#include "settings/settings.h"
#include "shell/main_window.h"
#include "shell/module_state.h"
#include "shell/picture_source.h"
#include "shell/progress_window.h"
#include "shell/shell_services.h"
#include "shell/window/window_support.h"
#include "support/files.h"
#include "text/language_table.h"

namespace rv::test {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the program entry does: the desktop size first, for the centred default position.
    const wxSize display = wxGetDisplaySize();
    Desktop() = {display.x, display.y};
    ResetSettings(shell::ShellSettings(), false);
    shell::ShellJob() = ConversionJob{};
    shell::ShellInputFiles().clear();
    LoadLanguageTable();
    shell::LoadShellPictures();
    window_ = new shell::MainWindow;
    window_->StartMainWindow();
    // Shown, and the posted resize has run LayoutMainWindow with the bars' final heights
    // (strip 3 leaves its initial 396).
    ASSERT_TRUE(PumpUntil([&] { return window_->IsShown() && LaidOut(); }));
  }

  void TearDown() override {
    shell::Hooks() = {};
    shell::ProgressWindowHooks() = {};
    if (window_) window_->Destroy();
    PumpPending();
  }

  bool LaidOut() const {
    const Settings& s = shell::ShellSettings();
    const wxSize client = window_->LogicalClientSize();
    return window_->CurrentLayout().strips[2].x == client.x - 146 &&
           window_->LogicalRect(window_->Panel()).h ==
               client.y - s.MenuBarHeight - s.ToolBarHeight - s.StatusBarHeight - 40;
  }

  // A non-empty file with a RAW extension.
  std::string MakeRawFile(const std::string& name) {
    const std::string path = scratch_ / name;
    WriteTextFile(path, "not really a raw file");
    return path;
  }

  // The output folder as if picked.
  void ChooseOutputFolder(const std::string& folder) {
    shell::Hooks().pickFolder = [folder](const std::string&, const std::string&) {
      return std::optional<std::string>(folder);
    };
    window_->SelectOutputFolder();
    ASSERT_EQ(window_->FolderListText(), folder);
  }

  std::string Status() const { return window_->GetStatusBar()->GetStatusText(0).utf8_string(); }

  shell::MainWindow* window_ = nullptr;
  ScratchDir scratch_;
};

// A JPEG file of some substance.
inline bool IsJpeg(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  return bytes.size() > 1000 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

}  // namespace rv::test
