/*
 * Checks how the files and folders named for a batch become an ordered, numbered task list, how
 * that list splits into shards, and how many conversions and decoder threads may run side by side.
 * The queue tests share a fixture that writes a small tree of text files with camera extensions,
 * then compare the resulting paths and subfolders as text. The job-count tests feed such a queue
 * to the automatic choice, while the memory, list and shard-text tests work on plain values.
 */
#include "engine/batch/queue.h"

#include "engine/batch/batch_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include <unistd.h>

#include "engine/job.h"
#include "formats/format_tables.h"
#include "support/files.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both calls must come before a queue is built: a folder scan picks files by the input
    // extensions, and notes.txt is in the tree to be left out.
    FillInputFormatTable();
    ResetConversionJob();  // the input extensions
    // The names are created out of order, b.cr2 first, so creation order cannot pass for sorting.
    for (const char* name : {"card/b.cr2", "card/a.nef", "card/a.cr2", "card/notes.txt", "card/sub/c.dng",
                             "card/sub/deeper/d.arw", "other/e.cr2"}) {
      fs::create_directories(fs::path(dir_ / name).parent_path());
      ASSERT_TRUE(test::WriteTextFile(dir_ / name, name));
    }
  }
  // Gives each task as path, bar, subfolder, for example "card/sub/c.dng|sub/". The scratch folder
  // is cut off by length, so an input must still start with that path as it was spelled.
  std::vector<std::string> Inputs(const BatchQueue& q) const {
    std::vector<std::string> names;
    // By text: fs::relative would follow the links.
    for (const QueuedTask& t : q.tasks) names.push_back(t.input.substr(dir_.path().size()) + "|" + t.subFolder);
    return names;
  }

  test::ScratchDir dir_;
};

TEST_F(QueueTest, FolderGivesItsInputFilesSortedAndNumbered) {
  const BatchQueue q = BuildBatchQueue({dir_ / "card"}, {});
  EXPECT_EQ(Inputs(q), (std::vector<std::string>{"card/a.cr2|", "card/a.nef|", "card/b.cr2|"}));
  for (std::size_t i = 0; i < q.tasks.size(); ++i) {
    EXPECT_EQ(q.tasks[i].position, i);
    EXPECT_EQ(q.tasks[i].fileNumber, static_cast<int32_t>(i + 1));
  }
}

TEST_F(QueueTest, RecursionKeepsTheSubFolderBelowTheNamedFolder) {
  QueueOptions recursive;
  recursive.recursive = true;
  const BatchQueue q = BuildBatchQueue({dir_ / "card"}, recursive);
  EXPECT_EQ(Inputs(q), (std::vector<std::string>{"card/a.cr2|", "card/a.nef|", "card/b.cr2|", "card/sub/c.dng|sub/",
                                                 "card/sub/deeper/d.arw|sub/deeper/"}));
}

TEST_F(QueueTest, AFileReachedTwiceIsQueuedOnce) {
  // The scan of card reaches this link before other/e.cr2 is named, so the link's name is kept and
  // the later direct name is dropped as a duplicate.
  fs::create_symlink(dir_ / "other/e.cr2", dir_ / "card/link.cr2");
  const std::string spelled = dir_.path() + "card/./sub/../a.cr2";
  const BatchQueue q = BuildBatchQueue({dir_ / "card/a.cr2", dir_ / "card", spelled, dir_ / "other/e.cr2"}, {});
  // a.cr2 three ways, e.cr2 by name and through the link: each once, under its first name in order.
  EXPECT_EQ(Inputs(q), (std::vector<std::string>{"card/a.cr2|", "card/a.nef|", "card/b.cr2|", "card/link.cr2|"}));
}

// A file named directly bypasses the extension filter of a folder scan. A missing one is reported
// apart and does not stop the rest from being queued.
TEST_F(QueueTest, NamedFilesKeepAnyExtensionAndMissingOnesAreListed) {
  const BatchQueue q = BuildBatchQueue({dir_ / "card/notes.txt", dir_ / "gone.cr2"}, {});
  EXPECT_EQ(Inputs(q), (std::vector<std::string>{"card/notes.txt|"}));
  EXPECT_EQ(q.missing, (std::vector<std::string>{dir_ / "gone.cr2"}));
}

TEST_F(QueueTest, ShardsAreDisjointAndTogetherTheWhole) {
  QueueOptions options;
  options.recursive = true;
  const std::vector<std::string> inputs{dir_ / "card", dir_ / "other"};
  const std::size_t total = BuildBatchQueue(inputs, options).tasks.size();
  // The tree holds six inputs, so six shards get one file each and nine leave the last three
  // empty.
  for (int count : {1, 2, 3, 6, 9}) {
    // A multiset keeps repeats. If one position came twice and another were lost, its size would
    // still be six, and only the set built from it below would show five.
    std::multiset<std::size_t> seen;
    for (int k = 1; k <= count; ++k) {
      options.shardIndex = k, options.shardCount = count;
      const BatchQueue q = BuildBatchQueue(inputs, options);
      EXPECT_EQ(q.total, total);
      for (const QueuedTask& t : q.tasks) {
        // Shards take positions in turn: with three shards, the second gets positions 1 and 4,
        // whose file numbers stay 2 and 5.
        EXPECT_EQ(static_cast<int>(t.position % count), k - 1);
        EXPECT_EQ(t.fileNumber, static_cast<int32_t>(t.position + 1));  // %n% as in the whole batch
        seen.insert(t.position);
      }
    }
    EXPECT_EQ(seen.size(), total) << count;
    EXPECT_EQ(std::set<std::size_t>(seen.begin(), seen.end()).size(), total) << count;
  }
}

TEST_F(QueueTest, AutomaticJobsStayWithinTheCoresAndTheFiles) {
  const Settings s{};
  QueueOptions recursive;
  recursive.recursive = true;
  const BatchQueue q = BuildBatchQueue({dir_ / "card"}, recursive);
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  const int jobs = AutomaticJobs(q.tasks, s);
  EXPECT_GE(jobs, 1);
  EXPECT_LE(jobs, std::min<long>(cores, static_cast<long>(q.tasks.size())));
  EXPECT_EQ(AutomaticJobs({q.tasks.front()}, s), 1);
  EXPECT_GE(DecoderThreadsPerWorker(1000), 1);
  // With more jobs than cores each worker still has one thread, so the product may reach the
  // number of jobs but not pass it.
  EXPECT_LE(DecoderThreadsPerWorker(jobs) * jobs, std::max<long>(cores, jobs));
}

TEST_F(QueueTest, TheUsersOwnThreadCountIsTheBatchsBudget) {
  const char* old = std::getenv("OMP_NUM_THREADS");
  // Copied before setenv, which may invalidate the text that getenv points to.
  const std::string kept = old ? old : "";
  setenv("OMP_NUM_THREADS", "3", 1);
  QueueOptions recursive;
  recursive.recursive = true;
  const BatchQueue q = BuildBatchQueue({dir_ / "card"}, recursive);
  const int jobs = AutomaticJobs(q.tasks, Settings{});
  // Read while the variable is 3: one worker gets 3 threads, two get 3 / 2 = 1 each, and eight
  // would get 0, which is raised to 1.
  const int threads[3] = {DecoderThreadsPerWorker(1), DecoderThreadsPerWorker(2), DecoderThreadsPerWorker(8)};
  // A variable that was not set is removed again, since an empty value is not the same as none.
  old ? setenv("OMP_NUM_THREADS", kept.c_str(), 1) : unsetenv("OMP_NUM_THREADS");
  EXPECT_LE(jobs, 3);
  EXPECT_GE(jobs, 1);
  EXPECT_EQ(threads[0], 3);
  EXPECT_EQ(threads[1], 1);
  EXPECT_EQ(threads[2], 1) << "a worker has one thread at least";
}

TEST(AutomaticJobs, FitTheLargestFileIntoTheMemory) {
  struct Case {
    int cores;
    std::size_t tasks;
    double pixels, available;
    int jobs;
  };
  constexpr double kMiB = 1024.0 * 1024;
  // A 24-megapixel file needs 32 MiB + 24 bytes a pixel, about 581 MiB, per conversion.
  for (const Case& c : {Case{8, 100, 24e6, 0, 8}, Case{8, 100, 24e6, 2000 * kMiB, 3}, Case{8, 100, 24e6, 100 * kMiB, 1},
                        Case{8, 2, 1e6, 1e12, 2}, Case{8, 100, 0, 40 * kMiB, 1}, Case{4, 100, 1e6, 1e12, 4}})
    EXPECT_EQ(JobsWithin(c.cores, c.tasks, c.pixels, c.available), c.jobs)
        << c.cores << " cores, " << c.pixels << " pixels, " << c.available << " bytes";
}

TEST(InputList, SkipsBlankAndCommentLines) {
  // Covers both line endings, a line of spaces only, a space inside a name and a last line without
  // a newline.
  std::istringstream in("a.cr2\n\n# a comment\r\nb c.nef\r\n   \n#\n/x/y.dng");
  EXPECT_EQ(ReadInputList(in), (std::vector<std::string>{"a.cr2", "b c.nef", "/x/y.dng"}));
}

TEST(Shard, OnlyKOfNWithOneToN) {
  struct Case {
    const char* text;
    bool valid;
    int k, n;
  };
  for (const Case& c : {Case{"1/1", true, 1, 1}, Case{"3/4", true, 3, 4}, Case{"4/4", true, 4, 4},
                        Case{"0/4", false}, Case{"5/4", false}, Case{"1/0", false}, Case{"-1/2", false},
                        Case{"1/2x", false}, Case{"12", false}, Case{"/2", false}, Case{"1/", false}}) {
    int k = 0, n = 0;
    EXPECT_EQ(ParseShard(c.text, k, n), c.valid) << c.text;
    // The numbers are compared for accepted text only; refused text promises nothing about k and
    // n.
    if (c.valid) EXPECT_EQ(std::pair(k, n), std::pair(c.k, c.n)) << c.text;
  }
}

}  // namespace
}  // namespace rv
