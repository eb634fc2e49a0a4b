// The progress window on a real display: a RAW file converted through it, the stop
// question, and the check messages.
#include <dlfcn.h>
#include <wx/statusbr.h>

#include <filesystem>

#include "engine/worker_gate.h"
#include "shell/core/recent_folders.h"
#include "shell/core/window_layout.h"
#include "shell/window/main_window_fixture.h"
#include "support/dng_writer.h"
#include "support/run_process.h"

namespace rv::test {
namespace {

// Lines of a label as the toolkit lays it out (its own libraries are loaded with the window).
int LabelLines(wxWindow* label) {
  using Layout = void* (*)(GtkWidget*);
  using Count = int (*)(void*);
  // RTLD_DEFAULT searches the libraries already loaded into the process, so the test calls these
  // two functions without linking them. If either lookup fails, the result is -1, which fails both
  // line counts in the long path test instead of passing unnoticed.
  const auto layout = reinterpret_cast<Layout>(dlsym(RTLD_DEFAULT, "gtk_label_get_layout"));
  const auto count = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "pango_layout_get_line_count"));
  return layout && count ? count(layout(label->GetHandle())) : -1;
}

namespace fs = std::filesystem;

// Optional on the machine: RawInput() falls back to a generated DNG when this file is absent, so
// the tests derive the output name from the input they got.
constexpr const char* kSampleCr2 = "/usr/share/doc/rawtran/IMG_5952.CR2";

// What the hooks saw, copied out as plain values because the window has closed by the time
// RunCommand returns. The defaults are picked to fail: a hook that did not run leaves
// okEnabledWhileRunning true, where the tests expect false.
struct ProgressSeen {
  bool shown = false;
  bool okEnabledWhileRunning = true;
  bool mainEnabledWhileRunning = true;
  int range = 0;
  bool finished = false;
  std::string title, line;
  int bar = -1;
  bool okEnabledAtEnd = false;
  std::vector<std::string> titles;
};

class ConversionWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The closing slash matters: output paths are made by plain concatenation, and the recent
    // folder entry is compared with this exact string.
    out_ = scratch_.path() + "out/";
    fs::create_directories(out_);
    // Watch the progress window; press OK as soon as the result is shown.
    shell::ProgressWindowHooks().shown = [this](shell::ProgressWindow& p) {
      seen_.shown = true;
      seen_.okEnabledWhileRunning = p.OkEnabled();
      seen_.mainEnabledWhileRunning = window_->IsEnabled();
      seen_.range = p.BarRange();
      // The test's own step comes after the state is recorded, since it may ask the window to
      // close.
      if (onShown_) onShown_(p);
    };
    // PressOk comes last because it closes the window that the lines above still read. A test that
    // replaces this hook has to close the window itself, or RunCommand does not return.
    shell::ProgressWindowHooks().finished = [this](shell::ProgressWindow& p) {
      seen_.finished = true;
      seen_.title = p.GetTitle().utf8_string();
      seen_.line = p.FileLine();
      seen_.bar = p.BarValue();
      seen_.okEnabledAtEnd = p.OkEnabled();
      seen_.titles = p.TitlesShown();
      p.PressOk();
    };
    shell::Hooks().warning = [this](const std::string& text) { warnings_.push_back(text); };
  }

  void TearDown() override {
    // A test may end with the worker still held, so the hold is lifted before the base class takes
    // the window down.
    SetHold(false);
    MainWindowTest::TearDown();
  }

  // The camera sample when the machine has it, else a DNG fixture.
  std::string RawInput() {
    const std::string in = scratch_.path() + "in/";
    fs::create_directories(in);
    // Errors go into ec instead of being thrown, so a sample that cannot be copied leads to the
    // DNG. Call this once per test: a second copy onto the existing file is an error and would
    // return the DNG path instead.
    std::error_code ec;
    if (fs::is_regular_file(kSampleCr2, ec)) {
      fs::copy_file(kSampleCr2, in + "IMG_5952.CR2", ec);
      if (!ec) return in + "IMG_5952.CR2";
    }
    DngOptions options;
    options.width = 256;
    options.height = 192;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a string.
    EXPECT_TRUE(WriteDng(in + "IMG_5952.dng", options));
    return in + "IMG_5952.dng";
  }

  // Hides the base method of the same name and passes it this fixture's output folder.
  void ChooseOutputFolder() { MainWindowTest::ChooseOutputFolder(out_); }

  std::string out_;
  ProgressSeen seen_;
  // Set it before RunCommand; the shown hook calls it while the command is still running.
  std::function<void(shell::ProgressWindow&)> onShown_;
  std::vector<std::string> warnings_;
};

TEST_F(ConversionWindowTest, ARawFileRunsThroughTheProgressWindowToItsJpeg) {
  const std::string input = RawInput();
  ChooseOutputFolder();
  window_->InputField()->SetValue(wxString::FromUTF8(input));
  window_->RunCommand(shell::kCmdConvert);  // returns once the progress window has closed

  ASSERT_TRUE(seen_.shown);
  ASSERT_TRUE(seen_.finished);
  EXPECT_FALSE(seen_.okEnabledWhileRunning);
  EXPECT_FALSE(seen_.mainEnabledWhileRunning);
  // One file gives a range of 2. The bar ends at 2 after success, below 2 after a failure, and at
  // 0 when the run is stopped before the file.
  EXPECT_EQ(seen_.range, 2);
  EXPECT_EQ(seen_.title, "Conversion complete (1/1)");
  EXPECT_EQ(seen_.line, "Files converted: 1 of 1");
  EXPECT_EQ(seen_.bar, 2);
  EXPECT_TRUE(seen_.okEnabledAtEnd);
  // The running title shows when a poll falls into the run, which a fast file may not allow.
  ASSERT_FALSE(seen_.titles.empty());
  if (seen_.titles.size() > 1) EXPECT_EQ(seen_.titles.front(), "Converting (1/1)");
  EXPECT_EQ(seen_.titles.back(), "Conversion complete (1/1)");
  EXPECT_EQ(Status(), "Conversion complete");
  EXPECT_EQ(shell::ActiveProgressWindow(), nullptr);
  EXPECT_TRUE(window_->IsEnabled());
  EXPECT_TRUE(warnings_.empty());
  // The input's extension is replaced, not extended: in/IMG_5952.CR2 becomes out/IMG_5952.jpg.
  const std::string jpeg = out_ + fs::path(input).stem().string() + ".jpg";
  EXPECT_TRUE(IsJpeg(jpeg)) << jpeg;
  EXPECT_EQ(shell::RecentOutputFolder(shell::ShellSettings(), 0), out_);
}

// A file that cannot be converted ends the run as stopped, with the reason the command line
// gives for the same file, in the window and in the status bar.
TEST_F(ConversionWindowTest, AFileThatFailsEndsAsStoppedWithItsReason) {
  // Not a picture at all, and a picture cut short.
  const std::string notRaw = MakeRawFile("note.nef");
  const std::string whole = RawInput();
  const std::string cut = scratch_ / "cut.dng";
  {
    Bytes bytes = ReadFileBytes(whole);
    // The min keeps resize from padding a shorter file with zeros.
    bytes.resize(std::min<size_t>(bytes.size(), 20000));
    ASSERT_TRUE(WriteFileBytes(cut, bytes));
  }
  ChooseOutputFolder();
  std::string failure;
  // Replaces the fixture's hook to read the failure line as well, so it must press OK too.
  shell::ProgressWindowHooks().finished = [&](shell::ProgressWindow& p) {
    seen_.finished = true;
    seen_.title = p.GetTitle().utf8_string();
    seen_.line = p.FileLine();
    seen_.bar = p.BarValue();
    failure = p.FailureLine();
    p.PressOk();
  };
  for (const std::string& input : {notRaw, cut}) {
    SCOPED_TRACE(input);
    // What the command line says of the same file: "[ERROR] path: reason".
    const ProcessResult cli = RunProcess(RV_VELINXCMD, {"-i", input, "-o", out_});
    const std::string marker = "[ERROR] " + input + ": ";
    const size_t at = cli.out.find(marker);
    ASSERT_NE(at, std::string::npos) << cli.out;
    // The reason runs from the end of the marker to the next line break. With the marker at 0, 18
    // characters long, and the break at 28, the length is 28 - 0 - 18 = 10. Without a break the
    // count is huge and substr stops at the end of the text.
    const std::string reason = cli.out.substr(at + marker.size(), cli.out.find_first_of("\r\n", at) - at - marker.size());
    EXPECT_NE(cli.out.find("Conversion stopped"), std::string::npos) << cli.out;

    // Cleared for each input, or the first run's finished flag would vouch for the second.
    seen_ = {};
    failure.clear();
    window_->InputField()->SetValue(wxString::FromUTF8(input));
    window_->RunCommand(shell::kCmdConvert);
    ASSERT_TRUE(seen_.finished);
    const std::string name = fs::path(input).filename().string();
    // The two counts differ: the title counts the file the run reached (1/1), the line below
    // counts files converted (0 of 1).
    EXPECT_EQ(seen_.title, "Conversion stopped (1/1)");
    EXPECT_EQ(seen_.line, "Files converted: 0 of 1");
    EXPECT_EQ(failure, name + " failed: " + reason);
    EXPECT_LT(seen_.bar, 2) << "a failed run does not fill the bar";
    EXPECT_EQ(Status(), "Conversion stopped: " + name + " failed: " + reason);
  }
}

TEST_F(ConversionWindowTest, AMissingFileWithAKnownExtensionFailsWithItsReason) {
  ChooseOutputFolder();
  // The extension is accepted before the run, so the missing file shows up as a failure inside it
  // and the progress window still opens.
  window_->InputField()->SetValue(wxString::FromUTF8(scratch_ / "gone.nef"));
  window_->RunCommand(shell::kCmdConvert);
  ASSERT_TRUE(seen_.finished);
  EXPECT_EQ(seen_.line, "Files converted: 0 of 1");
  EXPECT_EQ(seen_.title, "Conversion stopped (1/1)");
  // rfind from position 0 is a prefix test: it gives 0 when the status starts with this text, and
  // npos otherwise. The reason itself is left open.
  EXPECT_EQ(Status().rfind("Conversion stopped: gone.nef failed: ", 0), 0u) << Status();
}

// A 300-character path, shortened in the middle by the line's own font, stays one line.
TEST_F(ConversionWindowTest, ALongPathStaysOneLineThatFits) {
  std::string path = "/srv/photos/a-very-long-folder-name";
  while (path.size() < 290) path += "/another-rather-long-folder";
  // The loop goes from 35 to 305 characters in steps of 27. Cutting at 290 and adding the 10 of
  // "/IMG_1.CR2" gives exactly 300.
  path = path.substr(0, 290) + "/IMG_1.CR2";
  ASSERT_EQ(path.size(), 300u);
  std::string line;
  int width = 0, lineWidth = 0, lines = 0, unshortenedLines = 0;
  // Measured inside the hook because the label exists only while the window is open. The missing
  // gone.nef merely serves to open it.
  onShown_ = [&](shell::ProgressWindow& p) {
    wxStaticText* control = p.FileLineControl();
    // The label as the toolkit lays it out: the full path wraps, the shortened one does not.
    control->SetLabelText(wxString::FromUTF8(path));
    // The control measurement: unless the full path wraps here, a single line after shortening
    // would prove nothing.
    unshortenedLines = LabelLines(control);
    p.ShowFileLine(path);
    line = control->GetLabelText().utf8_string();
    lines = LabelLines(control);
    width = p.FileLineWidth();
    lineWidth = control->GetTextExtent(control->GetLabelText()).x;
  };
  ChooseOutputFolder();
  window_->InputField()->SetValue(wxString::FromUTF8(scratch_ / "gone.nef"));
  window_->RunCommand(shell::kCmdConvert);
  ASSERT_TRUE(seen_.shown);
  EXPECT_NE(line.find("..."), std::string::npos) << line;
  EXPECT_EQ(line.substr(0, 12), "/srv/photos/");
  EXPECT_EQ(line.substr(line.size() - 10), "/IMG_1.CR2");
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_GT(width, 0);
  EXPECT_LE(lineWidth, width);
  // Bounds the shortening from both sides: for a width of 400 the text must measure 301 to 400.
  EXPECT_GT(lineWidth, width * 3 / 4) << "shortened more than needed: " << line;
  EXPECT_GT(unshortenedLines, 1);
  EXPECT_EQ(lines, 1);
}

TEST_F(ConversionWindowTest, AnsweringNoToTheStopQuestionLetsTheRunContinue) {
  const std::string input = RawInput();
  ChooseOutputFolder();
  window_->InputField()->SetValue(wxString::FromUTF8(input));
  int asked = 0;
  shell::Hooks().askBreakConversion = [&] {
    ++asked;
    return false;
  };
  // The worker waits at its first file boundary until the question has been answered.
  SetHold(true);
  // The close request falls at the very start of the run. Without the hold a fast file could
  // finish first, and the question would not be asked.
  onShown_ = [](shell::ProgressWindow& p) { p.RequestClose(); };
  window_->RunCommand(shell::kCmdConvert);
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(seen_.finished);
  EXPECT_EQ(seen_.line, "Files converted: 1 of 1");
  EXPECT_EQ(seen_.title, "Conversion complete (1/1)");
  EXPECT_TRUE(IsJpeg(out_ + fs::path(input).stem().string() + ".jpg"));
}

TEST_F(ConversionWindowTest, AnsweringYesStopsBeforeTheNextFile) {
  const std::string input = RawInput();
  ChooseOutputFolder();
  window_->InputField()->SetValue(wxString::FromUTF8(input));
  shell::Hooks().askBreakConversion = [] { return true; };
  // Holding the worker fixes the order: the stop is requested before the first file begins, hence
  // 0/1 in the title, a bar at 0 and no JPEG.
  SetHold(true);
  onShown_ = [](shell::ProgressWindow& p) { p.RequestClose(); };
  window_->RunCommand(shell::kCmdConvert);
  ASSERT_TRUE(seen_.finished);
  EXPECT_EQ(seen_.title, "Conversion stopped (0/1)");
  EXPECT_EQ(seen_.line, "Conversion stopped");
  EXPECT_EQ(seen_.bar, 0);
  EXPECT_TRUE(seen_.okEnabledAtEnd);
  EXPECT_EQ(Status(), "Conversion stopped");
  EXPECT_FALSE(FileExists(out_ + fs::path(input).stem().string() + ".jpg"));
}

// Escape is the close request: the stop question while the file runs, closing once finished.
TEST_F(ConversionWindowTest, EscapeAsksWhileRunningAndClosesAtTheEnd) {
  // Sends the key straight to the window's handlers, so the test does not depend on keyboard
  // focus.
  const auto escape = [](wxWindow& w) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(&w);
    w.GetEventHandler()->ProcessEvent(key);
  };
  ChooseOutputFolder();
  window_->InputField()->SetValue(wxString::FromUTF8(RawInput()));
  int asked = 0;
  shell::Hooks().askBreakConversion = [&] {
    ++asked;
    return false;
  };
  SetHold(true);
  onShown_ = [&](shell::ProgressWindow& p) {
    escape(p);
    // Released after Escape has been handled, so the question is sure to come while the file is
    // pending.
    SetHold(false);
  };
  bool closedByEscape = false;
  // No PressOk here: Escape is the sole means of closing, so RunCommand returning is the real
  // proof that it worked.
  shell::ProgressWindowHooks().finished = [&](shell::ProgressWindow& p) {
    seen_.finished = true;
    seen_.title = p.GetTitle().utf8_string();
    escape(p);
    closedByEscape = true;
  };
  window_->RunCommand(shell::kCmdConvert);  // returns only once the window has closed
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(seen_.finished);
  EXPECT_TRUE(closedByEscape);
  EXPECT_EQ(seen_.title, "Conversion complete (1/1)");
  EXPECT_EQ(shell::ActiveProgressWindow(), nullptr);
}

// Each step repairs the check that failed before it, so the next one is reached: input files, then
// the output folder, then the watermark image. The warnings add up, and the counts show one per
// attempt.
TEST_F(ConversionWindowTest, FailedChecksWarnAndSetTheStatus) {
  window_->RunCommand(shell::kCmdConvert);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], "No input file(s) found. Please, add valid file(s) and try again!");
  EXPECT_EQ(Status(), "Conversion stopped");
  EXPECT_FALSE(seen_.shown);

  window_->InputField()->SetValue(wxString::FromUTF8(MakeRawFile("a.cr2")));
  window_->RunCommand(shell::kCmdConvert);
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_EQ(warnings_[1].rfind("The output folder's field is empty", 0), 0u);

  shell::ShellSettings().DoWatermark = 2;
  shell::ShellSettings().WatermarkImage = "";
  ChooseOutputFolder();
  window_->RunCommand(shell::kCmdConvert);
  ASSERT_EQ(warnings_.size(), 3u);
  EXPECT_EQ(warnings_[2], "Selected watermark image is invalid/empty!");
  EXPECT_EQ(Status(), "Preparing...");
  EXPECT_FALSE(seen_.shown);
}

TEST_F(ConversionWindowTest, TheConvertButtonStartsTheRunToo) {
  ChooseOutputFolder();
  window_->InputField()->SetValue(wxString::FromUTF8(scratch_ / "gone.cr2"));
  wxCommandEvent click(wxEVT_BUTTON, window_->ConvertButton()->GetId());
  click.SetEventObject(window_->ConvertButton());
  // The whole run takes place inside ProcessEvent, so the finished flag can be read right after
  // it.
  window_->ConvertButton()->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(seen_.finished);
}

}  // namespace
}  // namespace rv::test
