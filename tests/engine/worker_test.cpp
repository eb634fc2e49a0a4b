/*
 * Runs the conversion worker on small generated files in a scratch folder and checks the files
 * written, the progress counters and the console lines. The worker takes no arguments: it reads
 * gSettings, gJob and gInputFiles and reports through gProgress, so the fixture resets these
 * globals before each test. A test queues files, adjusts the globals and only then calls the
 * worker, mostly on its own thread. A console sink collects the lines and uses the one that opens
 * each file to look at the progress, or to stop the run, while it is under way.
 */
#include "engine/worker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/console.h"
#include "engine/job.h"
#include "engine/finish/output.h"
#include "formats/format_tables.h"
#include "formats/sniff.h"
#include "support/dng_writer.h"
#include "support/exif_probe.h"
#include "support/files.h"
#include "support/time_zone.h"

namespace rv {
namespace {

class WorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(out_);
    ResetSettings(gSettings, true);
    gJob = ConversionJob{};
    gJob.OutputFolder = out_;
    FillOutputFormatTable();
    PrepareOutputFormat("jpg", gSettings, gJob);
    gJob.OutputExtension = "jpg";
    gJob.RandomNumber = 7;
    gInputFiles.clear();
    gProgress.CurrentIndex = 0;
    gProgress.CurrentFile.clear();
    // This value and the 99 below are ones no run here should leave, so a zero seen later proves
    // that the worker resets them itself.
    gProgress.LastDuration = -5;
    gProgress.ConvertedCount = 99;
    gProgress.KeepRunning = 1;
    ConsoleSinkForTests() = [this](std::string_view line) {
      lines_.emplace_back(line);
      // This line comes before a file is converted, so the duration read here still belongs to the
      // file before. It is printed only in debug runs, so durations_ and stopAfterFirst_ have no
      // effect unless the test calls Debug().
      if (line.rfind("Processing: ", 0) == 0) {
        std::lock_guard lock(gWorkerMutex);
        durations_.push_back(gProgress.LastDuration);
        if (stopAfterFirst_) gProgress.KeepRunning = 0;
      }
    };
  }
  void TearDown() override {
    // The sink captures this fixture, so it must be gone before the fixture is destroyed.
    ConsoleSinkForTests() = nullptr;
    gInputFiles.clear();
    gJob = ConversionJob{};
  }

  // A file that converts (good) or one no decoder reads (bad), queued.
  std::string Queue(const std::string& name, bool good, const std::string& subFolder = "") {
    const std::string path = dir_ / name;
    test::DngOptions options;
    options.withPreview = true;
    EXPECT_TRUE(good ? test::WriteDng(path, options) : test::WriteTextFile(path, "not a picture"));
    gInputFiles[path] = QueuedFile{1, subFolder};
    return path;
  }
  // Both parts are needed: the run must be a command-line one and the mode exactly "DEBUG", in
  // capitals and without blanks.
  void Debug() { gJob.CommandLineRun = 1, gJob.LogMode = "DEBUG"; }

  test::ScratchDir dir_;
  // Must stay below dir_, because members are initialised in the order of declaration. The closing
  // slash lets tests append a file name directly.
  const std::string out_ = dir_ / "out/";
  std::vector<std::string> lines_;
  std::vector<int64_t> durations_;
  bool stopAfterFirst_ = false;
};

TEST_F(WorkerTest, EmptyListEndsAtOnceWithNothingConverted) {
  EXPECT_EQ(ConversionWorker(), 0);
  EXPECT_EQ(gProgress.ConvertedCount, 0);
  EXPECT_EQ(gProgress.CurrentIndex, 0);
  EXPECT_TRUE(lines_.empty());
}

// The worker must respect a flag cleared before it starts, and so must not set it to 1 itself.
TEST_F(WorkerTest, KeepRunningClearedBeforeTheStartConvertsNothing) {
  Queue("a.dng", true);
  Debug();
  gProgress.KeepRunning = 0;
  EXPECT_EQ(ConversionWorker(), 0);
  EXPECT_EQ(gProgress.ConvertedCount, 0);
  EXPECT_TRUE(lines_.empty());
  EXPECT_FALSE(test::FileExists(out_ + "a.jpg"));
}

// The flag is cleared while a.dng is being opened. That file is still finished and counted, and
// the flag takes effect before b.dng.
TEST_F(WorkerTest, KeepRunningClearedDuringAFileFinishesThatFileOnly) {
  Queue("a.dng", true);
  Queue("b.dng", true);
  Debug();
  stopAfterFirst_ = true;
  ConversionWorker();
  EXPECT_EQ(gProgress.ConvertedCount, 1);
  EXPECT_EQ(gProgress.CurrentIndex, 1);
  EXPECT_TRUE(test::FileExists(out_ + "a.jpg"));
  EXPECT_FALSE(test::FileExists(out_ + "b.jpg"));
}

// A failure does not end the run: CurrentIndex counts both files tried, ConvertedCount only the
// one that succeeded.
TEST_F(WorkerTest, DebugLinesInOrderForFailureAndSuccess) {
  const std::string bad = Queue("a_bad.nef", false);
  const std::string good = Queue("b_good.dng", true);
  Debug();
  ConversionWorker();
  const std::vector<std::string> expected = {
      "Processing: " + bad,  "File Format: " + SniffFileType(bad),  "[ERROR] Unable to convert the file!",
      "[ERROR] " + bad + ": not a RAW or JPEG file",
      "Processing: " + good, "File Format: " + SniffFileType(good), "Loaded: embedded preview 160x120",
      "[OK] Saving As: " + out_ + "b_good.jpg"};
  EXPECT_EQ(lines_, expected);
  EXPECT_EQ(gProgress.ConvertedCount, 1);
  EXPECT_EQ(gProgress.CurrentIndex, 2);
  EXPECT_EQ(gProgress.CurrentFile, good);
}

TEST_F(WorkerTest, OutsideACommandLineDebugRunOnlyTheFailureLine) {
  Queue("a.dng", true);
  const std::string bad = Queue("b.nef", false);
  const std::vector<std::string> failure = {"[ERROR] " + bad + ": not a RAW or JPEG file"};
  const struct { int8_t commandLine; const char* mode; } cases[] = {
      {0, "DEBUG"}, {1, "debug"}, {1, ""}, {1, "DEBUG "}};
  // The queue survives a run, so each round converts the same two files again, and the count is 1
  // every time instead of adding up.
  for (const auto& c : cases) {
    lines_.clear();
    gJob.CommandLineRun = c.commandLine, gJob.LogMode = c.mode;
    ConversionWorker();
    // The window reports failures itself; a command-line run always names the file.
    EXPECT_EQ(lines_, c.commandLine ? failure : std::vector<std::string>{}) << int(c.commandLine) << " '" << c.mode << "'";
    EXPECT_EQ(gProgress.ConvertedCount, 1);
  }
}

TEST_F(WorkerTest, LastDurationIsAtLeast1000AfterSuccessAnd0AfterFailure) {
  Queue("1.dng", true);
  Queue("2.nef", false);
  Queue("3.dng", true);
  Queue("4.dng", true);
  Debug();
  ConversionWorker();
  // Each sample is the result of the previous file: 0 before any, 1000 after 1.dng, 0 after the
  // failed 2.nef, 1000 after 3.dng. The result of 4.dng is read after the run.
  EXPECT_EQ(durations_, (std::vector<int64_t>{0, 1000, 0, 1000}));  // each fixture converts well under 1 s
  EXPECT_EQ(gProgress.LastDuration, 1000);
  EXPECT_EQ(gProgress.ConvertedCount, 3);
}

// The two good files get 00001 and 00002 although a bad one lies between them, and FileNumber is
// left at 3, the next free number.
TEST_F(WorkerTest, FailedFileDoesNotConsumeANumber) {
  gSettings.FilenameMask = "%n%.%ext%";
  Queue("a.dng", true);
  Queue("b.nef", false);
  Queue("c.dng", true);
  ConversionWorker();
  EXPECT_TRUE(test::FileExists(out_ + "00001.jpg"));
  EXPECT_TRUE(test::FileExists(out_ + "00002.jpg"));
  EXPECT_FALSE(test::FileExists(out_ + "00003.jpg"));
  EXPECT_EQ(gJob.FileNumber, 3);
  EXPECT_GE(gJob.RandomNumber, 1);
  EXPECT_LE(gJob.RandomNumber, 99999);
}

TEST_F(WorkerTest, SubFolderComesFromTheListEntry) {
  Queue("a.dng", true, "trip/day1/");
  ConversionWorker();
  EXPECT_TRUE(test::FileExists(out_ + "trip/day1/a.jpg"));
}

// If the file is missing, the zeroed struct gives 0, which matches none of the expected times.
time_t MtimeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim.tv_sec;
}

TEST_F(WorkerTest, OriginalTimestampIsTheInputsToTheSecond) {
  const std::string input = Queue("a.dng", true);
  // The first entry is the access time, the second the modification time. They differ so that
  // mixing them up would show, and the half second checks that the fraction is dropped.
  const timespec times[2] = {{1500000000, 0}, {1600000000, 500000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, input.c_str(), times, 0), 0);
  gSettings.FileTimestamp = 1;
  ConversionWorker();
  EXPECT_EQ(MtimeOf(out_ + "a.jpg"), 1600000000);
}

// POSIX zone strings count westward, so "UTC-2" is two hours ahead of UTC. The stored number is
// read as a local clock time, and the real instant is therefore 7200 seconds earlier.
TEST_F(WorkerTest, CustomTimestampIsLocalTime) {
  test::ScopedTimeZone zone("UTC-2");  // UTC+2
  Queue("a.dng", true);
  gSettings.FileTimestamp = 2;
  gSettings.CustomTimestamp = 1700000000;
  ConversionWorker();
  EXPECT_EQ(MtimeOf(out_ + "a.jpg"), 1700000000 - 7200);
}

TEST_F(WorkerTest, RunsOnItsOwnThread) {
  Queue("a.dng", true);
  Queue("b.dng", true);
  std::thread worker(ConversionWorker);
  worker.join();
  std::lock_guard lock(gWorkerMutex);
  EXPECT_EQ(gProgress.ConvertedCount, 2);
}

}  // namespace
}  // namespace rv
