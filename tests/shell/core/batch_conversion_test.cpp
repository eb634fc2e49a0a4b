// A batch started from the window, without a display: its checks, the counts and texts the
// progress window shows, and the run on its own thread with velinxcmd as the worker.
#include "shell/core/batch_conversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "formats/format_tables.h"
#include "formats/product.h"
#include "support/dng_writer.h"
#include "shell/core/recent_folders.h"
#include "support/files.h"
#include "text/language_table.h"

namespace rv::shell {
namespace {

namespace fs = std::filesystem;

class BatchConversionTest : public ::testing::Test {
 protected:
  // Each test starts from reset settings, an existing output folder and velinxcmd as the worker.
  // The trailing "/" on out_ lets tests append a file name directly.
  void SetUp() override {
    LoadLanguageTable();
    FillInputFormatTable();
    FillOutputFormatTable();
    RebuildInputExtensions();
    ResetSettings(s_, false);
    BatchWorkerProgram() = RV_VELINXCMD;
    out_ = dir_ / "out/";
    fs::create_directories(out_);
  }
  // The worker path is reached through a shared reference and would otherwise carry over into
  // later tests.
  void TearDown() override { BatchWorkerProgram().clear(); }

  // The name may contain folders, as in "in/a.dng"; they are created first.
  std::string Dng(const std::string& name) {
    const std::string path = dir_ / name;
    fs::create_directories(fs::path(path).parent_path());
    test::DngOptions options;
    // EXPECT is used because a fatal ASSERT returns without a value, which a function returning a
    // string can't do.
    EXPECT_TRUE(test::WriteDng(path, options));
    return path;
  }

  // A job ready to convert into out_.
  ConversionJob ReadyJob() {
    // The job is prepared from s_ as it stands, so a test that changes a setting must do so before
    // calling this.
    ConversionJob job;
    InputQueue queue{{dir_ / "in/"}, 1};
    const ConversionStart start = PrepareBatchConversion(queue, 1, out_, 0, s_, job);
    EXPECT_TRUE(start.go);
    return job;
  }

  // Takes news until the batch has ended (bounded waits, no fixed sleep).
  BatchTally RunToEnd(BatchConversion& batch) {
    BatchTally tally;
    std::mutex m;
    std::condition_variable cv;
    bool news = false;
    // The callback only raises a flag and wakes the waiter; the news itself is taken in the loop
    // below, on the test's thread.
    batch.Start([&] {
      std::lock_guard<std::mutex> lock(m);
      news = true;
      cv.notify_all();
    });
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m);
        // The flag guards against a wake-up that comes before the wait. After one second the loop
        // asks for news anyway.
        cv.wait_for(lock, std::chrono::seconds(1), [&] { return news; });
        // Cleared before Take, so news that arrives during or after the call raises the flag again
        // and gets another round.
        news = false;
      }
      BatchConversion::News n = batch.Take();
      // The total comes only with some of the news, and the last one received is kept.
      if (n.total) tally.total = *n.total;
      for (const FinishedFile& f : n.finished) tally.Add(f);
      // Tested last, because the final news can still carry finished files that belong in the
      // tally.
      if (n.ended) return tally;
    }
  }

  Settings s_;
  test::ScratchDir dir_;
  std::string out_;
};

TEST_F(BatchConversionTest, ChecksTheQueueThenWhatTheOneFilePathChecks) {
  ConversionJob job;
  // A value left from an earlier job, to show that a successful start clears it.
  job.InputFolder = "/left/over/";
  // Runs a start that must be refused and returns the message key, so each line below names just
  // the input and its refusal.
  auto stop = [&](const InputQueue& q, std::optional<std::size_t> count, const std::string& folder) {
    const ConversionStart r = PrepareBatchConversion(q, count, folder, 0, s_, job);
    EXPECT_FALSE(r.go);
    EXPECT_EQ(r.status.key, "Conversion is not complete");
    return r.message.key;
  };
  const InputQueue folder{{dir_ / "in/"}, 1};
  EXPECT_EQ(stop({}, std::nullopt, out_), "Empty input files");
  // A count of 0 means the queued folder holds nothing to convert. A missing count means it is not
  // known, and that passes this check, as the next line shows by reaching the output folder.
  EXPECT_EQ(stop(folder, 0, out_), "Empty input files");
  EXPECT_EQ(stop(folder, std::nullopt, ""), "Empty output folder");
  EXPECT_EQ(stop(folder, 3, dir_ / "missing"), "Invalid output folder");
  // No file was put into in/, and the start still goes ahead with an unknown count. Inputs that
  // turn out to be missing are reported as failures during the run.
  const ConversionStart go = PrepareBatchConversion(folder, std::nullopt, out_, 0, s_, job);
  EXPECT_TRUE(go.go);
  EXPECT_EQ(job.OutputFolder, out_);
  EXPECT_EQ(job.OutputExtension, "jpg");
  EXPECT_EQ(job.InputFolder, "");  // sub-folders come from each file's own folder
  EXPECT_EQ(RecentOutputFolder(s_, 0), out_);
}

TEST_F(BatchConversionTest, RefusesTheBatchValuesTheCommandLineRefuses) {
  struct Case {
    int32_t jobs, ifExists;
    std::string refused;  // "" starts
  };
  const InputQueue folder{{dir_ / "in/"}, 1};
  // Zero jobs is accepted: the second case has it and is refused for if-exists alone. For
  // if-exists, 2 passes while 3 and -1 do not.
  for (const Case& c : {Case{-1, 0, "jobs"}, Case{0, 3, "if-exists"}, Case{0, -1, "if-exists"}, Case{4, 2, ""}}) {
    // Starts each case from defaults, so a refused value can't leak into the next one.
    ResetSettings(s_, false);
    s_.Jobs = c.jobs, s_.IfExists = static_cast<int8_t>(c.ifExists);
    ConversionJob job;
    const ConversionStart r = PrepareBatchConversion(folder, std::nullopt, out_, 0, s_, job);
    EXPECT_EQ(r.go, c.refused.empty()) << c.refused;
    if (c.refused.empty()) continue;
    EXPECT_EQ(r.message.key, "Invalid batch setting");
    EXPECT_EQ(r.message.Text(), "Invalid " + c.refused + " value in the settings!");
  }
}

// Five files are expected and four reported, one of each status, so every count can be told apart
// from the total.
TEST_F(BatchConversionTest, TheTallyAndItsTexts) {
  BatchTally tally;
  tally.total = 5;
  tally.Add({"/a.dng", BatchStatus::Converted, "/o/a.jpg", ""});
  tally.Add({"/b.dng", BatchStatus::Skipped, "/o/b.jpg", "exists"});
  tally.Add({"/c.dng", BatchStatus::Failed, "", "cannot read"});
  tally.Add({"/d.dng", BatchStatus::NotStarted, "", "stopped"});
  // Converted, skipped and failed make 3. The file that never started is left out and does not
  // replace lastInput either.
  EXPECT_EQ(tally.Finished(), 3u);
  EXPECT_EQ(tally.lastInput, "/c.dng");
  // A file that never started counts as skipped, as the report writes it, but not as finished.
  EXPECT_EQ(BatchCountsLine(tally), "Converted: 1, skipped: 2, failed: 1");
  EXPECT_EQ(FailedFilesText(tally), "/c.dng: cannot read\n");
  const ProgressEnd done = BatchEndTexts(false, tally);
  EXPECT_EQ(done.status, "Conversion complete");
  // The title counts finished files, 3 of 5, while the line below counts converted ones, 1 of 5.
  EXPECT_EQ(done.title, "Conversion complete (3/5)");
  EXPECT_EQ(done.line, "Files converted: 1 of 5");
  EXPECT_TRUE(done.fullBar);
  // The same tally with the stop flag set changes the wording and leaves the bar unfilled; the
  // numbers stay.
  const ProgressEnd stopped = BatchEndTexts(true, tally);
  EXPECT_EQ(stopped.status, "Conversion stopped");
  EXPECT_EQ(stopped.title, "Conversion stopped (3/5)");
  EXPECT_EQ(stopped.line, "Files converted: 1 of 5");
  EXPECT_FALSE(stopped.fullBar);
}

TEST_F(BatchConversionTest, ConvertsTheListedFilesAndCountsMissingInputsAsFailed) {
  Dng("in/a.dng");
  Dng("in/b.dng");
  const ConversionJob job = ReadyJob();
  // One input is a folder that expands to two files and the other does not exist, which gives the
  // total of 3. The missing one becomes a failure with a reason and does not keep the others from
  // being converted.
  BatchConversion batch(s_, job, {dir_ / "in/", dir_ / "gone.dng"});
  const BatchTally tally = RunToEnd(batch);
  EXPECT_EQ(tally.total, 3u);
  EXPECT_EQ(tally.converted, 2u);
  ASSERT_EQ(tally.failures.size(), 1u);
  EXPECT_EQ(tally.failures[0].input, dir_ / "gone.dng");
  EXPECT_EQ(tally.failures[0].reason, "no such file or folder");
  EXPECT_TRUE(test::FileExists(out_ + "a.jpg"));
  EXPECT_TRUE(test::FileExists(out_ + "b.jpg"));
}

TEST_F(BatchConversionTest, HeldNoNewFileStartsAndAStopThenEndsTheRun) {
  for (const char* name : {"in/1.dng", "in/2.dng", "in/3.dng", "in/4.dng"}) Dng(name);
  // With a single job no second file can be running when the first is reported. It is set before
  // the job and the batch are made from s_.
  s_.Jobs = 1;
  const ConversionJob job = ReadyJob();
  BatchConversion batch(s_, job, {dir_ / "in/"});
  // Held as the first file is reported, before the batch could hand out the next one.
  std::mutex m;
  std::condition_variable cv;
  std::size_t finished = 0;
  bool ended = false, held = false;
  // Here the news is taken inside the callback, so that Hold can act before the batch moves on.
  batch.Start([&] {
    BatchConversion::News n = batch.Take();
    std::lock_guard<std::mutex> lock(m);
    for (const FinishedFile& f : n.finished) finished += f.status == BatchStatus::Converted;
    // The held flag makes this happen once, even if later news arrives while the count is still 1.
    if (finished == 1 && !held) {
      held = true;
      batch.Hold(true);
    }
    ended = ended || n.ended;
    cv.notify_all();
  });
  {
    // The lock ends with this block. The callback needs the same mutex, so it must be free while
    // the batch is stopped and released.
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(60), [&] { return finished == 1; }));
  }
  // Stop comes before the hold is lifted; the other way round, the second file could start in
  // between.
  batch.Stop();
  batch.Hold(false);
  std::unique_lock<std::mutex> lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(60), [&] { return ended; }));
  // Still one after the end: lifting the hold on a stopped batch starts nothing more.
  EXPECT_EQ(finished, 1u);
  EXPECT_TRUE(test::FileExists(out_ + "1.jpg"));
  EXPECT_FALSE(test::FileExists(out_ + "2.jpg"));
}

}  // namespace
}  // namespace rv::shell
