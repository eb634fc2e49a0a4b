// Several files and folders converted from the window: the batch progress window on a real
// display, with the built velinxcmd as the worker program.
#include <wx/dnd.h>

#include <filesystem>

#include "shell/batch_progress.h"
#include "shell/core/batch_conversion.h"
#include "shell/core/recent_folders.h"
#include "shell/core/window_layout.h"
#include "shell/window/main_window_fixture.h"
#include "support/dng_writer.h"

namespace rv::test {
namespace {

namespace fs = std::filesystem;

// What the finished hook copies out of the progress window, since the window is closed before the
// test body can look at it. The defaults are values a good run does not produce, such as a bar of
// -1 or an enabled main window, so a hook that never ran cannot pass for a result.
struct BatchSeen {
  bool shown = false;
  bool mainEnabledWhileRunning = true;
  bool finished = false;
  std::string title, line, counts;
  int bar = -1, range = -1;
  bool okEnabledAtEnd = false;
  bool failedButton = false;
  std::size_t titlesShown = 0;
  shell::BatchTally tally;
};

class BatchWindowTest : public MainWindowTest {
 protected:
  // The worker program and the hooks are reached through functions that return shared objects, so
  // what is set here lasts beyond the fixture unless TearDown takes it back. A test may replace a
  // single hook afterwards, as several do with progress.
  void SetUp() override {
    MainWindowTest::SetUp();
    shell::BatchWorkerProgram() = RV_VELINXCMD;
    // Both folders end in a slash because the tests build paths by plain concatenation.
    in_ = scratch_.path() + "in/";
    out_ = scratch_.path() + "out/";
    fs::create_directories(in_);
    fs::create_directories(out_);
    // The main window's state has to be read here, while the conversion runs; after RunCommand it
    // is enabled again.
    shell::BatchProgressWindowHooks().shown = [this](shell::BatchProgressWindow&) {
      seen_.shown = true;
      seen_.mainEnabledWhileRunning = window_->IsEnabled();
    };
    shell::BatchProgressWindowHooks().finished = [this](shell::BatchProgressWindow& p) {
      seen_.finished = true;
      seen_.title = p.GetTitle().utf8_string();
      seen_.line = p.FileLine();
      seen_.counts = p.CountsLine();
      seen_.bar = p.BarValue();
      seen_.range = p.BarRange();
      seen_.okEnabledAtEnd = p.OkEnabled();
      seen_.failedButton = p.FailedButtonShown();
      seen_.titlesShown = p.TitlesShown().size();
      seen_.tally = p.Tally();
      // A test's own step comes before OK, while the window is still open and its buttons can be
      // pressed.
      if (onFinished_) onFinished_(p);
      // RunCommand returns only once the progress window has closed, so without this press the
      // test would wait forever.
      p.PressOk();
    };
    shell::Hooks().warning = [this](const std::string& text) { warnings_.push_back(text); };
  }

  void TearDown() override {
    // These hooks captured this fixture, so they are dropped before the base class takes the
    // window down.
    shell::BatchProgressWindowHooks() = {};
    shell::BatchWorkerProgram().clear();
    MainWindowTest::TearDown();
  }

  std::string Dng(const std::string& path, unsigned width = 96, unsigned height = 64) {
    fs::create_directories(fs::path(path).parent_path());
    DngOptions options;
    options.width = width;
    options.height = height;
    // EXPECT rather than ASSERT, because a fatal check can only be used in a function that returns
    // nothing.
    EXPECT_TRUE(WriteDng(path, options));
    return path;
  }

  void Drop(const std::vector<std::string>& paths) {
    wxArrayString files;
    for (const std::string& p : paths) files.Add(wxString::FromUTF8(p));
    ASSERT_TRUE(window_->FileDropTarget()->OnDropFiles(0, 0, files));
    // The files are counted after the drop has returned, so events are pumped until a count is
    // there; converting or reading the input field earlier would race with it.
    ASSERT_TRUE(PumpUntil([&] { return window_->QueueFileCount().has_value(); }));
  }

  void ChooseOutputFolder() { MainWindowTest::ChooseOutputFolder(out_); }

  // Converts; once the first file has finished, closes the progress window and answers the
  // stop question. Returns how often it was asked.
  int ConvertAndAnswer(bool answer) {
    int asked = 0;
    shell::Hooks().askBreakConversion = [&] {
      ++asked;
      return answer;
    };
    shell::BatchProgressWindowHooks().progress = [&](shell::BatchProgressWindow& p) {
      // Waiting for one finished file makes sure there is something converted when the question
      // comes. The asked test keeps the request to a single one: after a No the batch goes on and
      // this hook is called again.
      if (p.Tally().Finished() >= 1 && asked == 0) p.RequestClose();
    };
    window_->RunCommand(shell::kCmdConvert);
    return asked;
  }

  // Every file below out_, relative to it.
  std::vector<std::string> Outputs() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(out_))
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), out_).string());
    // Directory iteration has no fixed order, so the names are sorted for the comparison with a
    // literal list.
    std::sort(files.begin(), files.end());
    return files;
  }

  std::string in_, out_;
  BatchSeen seen_;
  std::function<void(shell::BatchProgressWindow&)> onFinished_;
  std::vector<std::string> warnings_;
};

TEST_F(BatchWindowTest, ThreeFilesAndAFolderBecomeTheirJpegsWithTheSubFolders) {
  const std::vector<std::string> files{Dng(in_ + "a.dng"), Dng(in_ + "b.dng"), Dng(in_ + "c.dng")};
  Dng(in_ + "card/d.dng");
  Dng(in_ + "card/e.dng");
  Dng(in_ + "card/sub/f.dng");
  // Needed for card/sub/f.dng; the three files, the two in card and this one make the six expected
  // below.
  shell::ShellSettings().Recursive = 1;
  Drop({files[0], files[1], files[2], in_ + "card"});
  EXPECT_EQ(window_->InputFieldText(), "3 files and 1 folder");
  ChooseOutputFolder();
  window_->RunCommand(shell::kCmdConvert);  // returns once the progress window has closed

  ASSERT_TRUE(seen_.shown);
  ASSERT_TRUE(seen_.finished);
  EXPECT_FALSE(seen_.mainEnabledWhileRunning);
  EXPECT_TRUE(warnings_.empty());
  EXPECT_EQ(seen_.title, "Conversion complete (6/6)");
  EXPECT_EQ(seen_.line, "Files converted: 6 of 6");
  EXPECT_EQ(seen_.counts, "Converted: 6, skipped: 0, failed: 0");
  EXPECT_EQ(seen_.range, 6);
  EXPECT_EQ(seen_.bar, 6);
  EXPECT_TRUE(seen_.okEnabledAtEnd);
  EXPECT_FALSE(seen_.failedButton);
  EXPECT_EQ(Status(), "Conversion complete");
  EXPECT_EQ(shell::ActiveBatchProgressWindow(), nullptr);
  // The main window was disabled during the run and must be usable again afterwards.
  EXPECT_TRUE(window_->IsEnabled());
  // The folder's sub-folder comes back below the output folder.
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "sub/f.jpg"}));
  for (const std::string& jpeg : Outputs()) EXPECT_TRUE(IsJpeg(out_ + jpeg)) << jpeg;
  // The folder just used becomes the first of the recent output folders.
  EXPECT_EQ(shell::RecentOutputFolder(shell::ShellSettings(), 0), out_);
}

TEST_F(BatchWindowTest, AFailedFileNeverStopsTheOthersAndIsListedWithItsReason) {
  Dng(in_ + "a.dng");
  Dng(in_ + "c.dng");
  // The extension gets the file into the queue, and its content makes the conversion fail.
  WriteTextFile(in_ + "b.dng", "a text file with a RAW extension");
  Drop({in_});
  ChooseOutputFolder();
  std::string listed;
  shell::BatchProgressWindowHooks().failedList = [&](const std::string& text) { listed = text; };
  // Runs from the finished hook before OK, so the list of failures is requested while the window
  // is open and arrives in the failedList hook.
  onFinished_ = [](shell::BatchProgressWindow& p) { p.PressShowFailed(); };
  window_->RunCommand(shell::kCmdConvert);

  ASSERT_TRUE(seen_.finished);
  // The title counts every finished file, failed or not, hence 3/3, while the line below counts
  // converted files only, hence 2 of 3.
  EXPECT_EQ(seen_.title, "Conversion complete (3/3)");
  EXPECT_EQ(seen_.line, "Files converted: 2 of 3");
  EXPECT_EQ(seen_.counts, "Converted: 2, skipped: 0, failed: 1");
  EXPECT_TRUE(seen_.failedButton);
  ASSERT_EQ(seen_.tally.failures.size(), 1u);
  EXPECT_EQ(seen_.tally.failures[0].input, in_ + "b.dng");
  EXPECT_FALSE(seen_.tally.failures[0].reason.empty());
  // The list has one line per failure: the full input path, a colon and the reason.
  EXPECT_EQ(listed, in_ + "b.dng: " + seen_.tally.failures[0].reason + "\n");
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
}

TEST_F(BatchWindowTest, YesToTheStopQuestionLetsTheRunningFileFinishAndStartsNoOther) {
  // Ten larger images and a single job leave work to do when the first file finishes; with small
  // files or more jobs the batch could be over before the stop takes effect.
  for (int i = 0; i < 10; ++i) Dng(in_ + "f" + std::to_string(i) + ".dng", 1200, 800);
  shell::ShellSettings().Jobs = 1;
  Drop({in_});
  ChooseOutputFolder();
  EXPECT_EQ(ConvertAndAnswer(true), 1);
  ASSERT_TRUE(seen_.finished);
  // How many files get through depends on timing, so the test takes the number from the tally,
  // checks that it lies between 1 and 9 and derives the other texts from it.
  const std::size_t converted = seen_.tally.converted;
  EXPECT_GE(converted, 1u);
  EXPECT_LT(converted, 10u);
  EXPECT_EQ(seen_.title, "Conversion stopped (" + std::to_string(converted) + "/10)");
  EXPECT_EQ(seen_.line, "Files converted: " + std::to_string(converted) + " of 10");
  // After a stop the bar stays at the converted count instead of jumping to its end.
  EXPECT_EQ(seen_.bar, static_cast<int>(converted));
  EXPECT_EQ(Status(), "Conversion stopped");
  // Only whole outputs: one JPEG per converted file, nothing half written.
  const std::vector<std::string> outputs = Outputs();
  EXPECT_EQ(outputs.size(), converted);
  for (const std::string& jpeg : outputs) EXPECT_TRUE(IsJpeg(out_ + jpeg)) << jpeg;
}

TEST_F(BatchWindowTest, NoToTheStopQuestionLetsTheBatchGoOn) {
  for (int i = 0; i < 4; ++i) Dng(in_ + "f" + std::to_string(i) + ".dng");
  shell::ShellSettings().Jobs = 1;
  Drop({in_});
  ChooseOutputFolder();
  // Exactly one question: the No is final for this request, and all four files are converted
  // afterwards.
  EXPECT_EQ(ConvertAndAnswer(false), 1);
  ASSERT_TRUE(seen_.finished);
  EXPECT_EQ(seen_.title, "Conversion complete (4/4)");
  EXPECT_EQ(seen_.line, "Files converted: 4 of 4");
  EXPECT_EQ(Outputs().size(), 4u);
}

TEST_F(BatchWindowTest, AThousandFilesAreShownThrottledAndAllCounted) {
  // Text files with a RAW extension: each fails at once, so the run is all hand-outs and
  // results, the part the window has to keep up with.
  constexpr int kFiles = 1000;
  // Counting from 1000 gives names of equal length, x1000 to x1999.
  for (int i = 0; i < kFiles; ++i) WriteTextFile(in_ + "x" + std::to_string(1000 + i) + ".dng", "not raw");
  Drop({in_});
  // The input field shows the folder without its closing slash, which is cut off here.
  EXPECT_EQ(window_->InputFieldText(), "1000 files in " + in_.substr(0, in_.size() - 1));
  ChooseOutputFolder();
  std::size_t progressCalls = 0;
  // Replaces only the progress hook; the finished hook from SetUp still records the result and
  // presses OK.
  shell::BatchProgressWindowHooks().progress = [&](shell::BatchProgressWindow&) { ++progressCalls; };
  window_->RunCommand(shell::kCmdConvert);

  ASSERT_TRUE(seen_.finished);
  EXPECT_EQ(seen_.line, "Files converted: 0 of 1000");
  EXPECT_EQ(seen_.counts, "Converted: 0, skipped: 0, failed: 1000");
  EXPECT_EQ(seen_.tally.failures.size(), 1000u);
  // The results arrive in far fewer window calls than files, and are shown fewer times still.
  EXPECT_LT(progressCalls, 1000u);
  // The titles may exceed the progress calls by one at most.
  EXPECT_LT(seen_.titlesShown, progressCalls + 2);
}

TEST_F(BatchWindowTest, AnEmptyFolderWarnsAsAnEmptyInputDoes) {
  fs::create_directories(in_ + "empty");
  // The count still arrives for an empty folder, as zero, so the wait in Drop ends normally.
  Drop({in_ + "empty"});
  ChooseOutputFolder();
  window_->RunCommand(shell::kCmdConvert);
  // The run ends before a progress window is created; the warning and the status text are the only
  // signs of it.
  EXPECT_FALSE(seen_.shown);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], "No input file(s) found. Please, add valid file(s) and try again!");
  EXPECT_EQ(Status(), "Conversion stopped");
}

TEST_F(BatchWindowTest, OneDroppedFileStillGoesThroughTheOneFileWindow) {
  const std::string input = Dng(in_ + "one.dng");
  bool oneFileWindow = false;
  std::string title, line;
  // The one-file window has hooks of its own, so the finished hook from SetUp does not serve it
  // and OK has to be pressed here.
  shell::ProgressWindowHooks().finished = [&](shell::ProgressWindow& p) {
    oneFileWindow = true;
    title = p.GetTitle().utf8_string();
    line = p.FileLine();
    p.PressOk();
  };
  wxArrayString files;
  files.Add(wxString::FromUTF8(input));
  // Called directly, without the wait for a file count that Drop adds; the input field shows the
  // full path at once instead of a count.
  ASSERT_TRUE(window_->FileDropTarget()->OnDropFiles(0, 0, files));
  EXPECT_EQ(window_->InputFieldText(), input);
  EXPECT_EQ(window_->FolderListText(), in_);
  window_->RunCommand(shell::kCmdConvert);
  EXPECT_FALSE(seen_.shown);
  EXPECT_TRUE(oneFileWindow);
  EXPECT_EQ(title, "Conversion complete (1/1)");
  EXPECT_EQ(line, "Files converted: 1 of 1");
  // No output folder was chosen in this test, so the JPEG lands beside its input.
  EXPECT_TRUE(IsJpeg(in_ + "one.jpg"));
}

}  // namespace
}  // namespace rv::test
