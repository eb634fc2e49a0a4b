// The conversion job record, ResetConversionJob and AddInputFile.
#include "engine/job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "formats/format_tables.h"
#include "formats/product.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

// Gives each test filled format tables, a reset job, no hook and a new folder tree. The job, the
// file list and the hook are global, so TearDown clears them again to keep one test's state from
// reaching the next.
class JobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables are filled before the reset, which rebuilds the list of raw extensions that the
    // tests look up in the input table.
    FillInputFormatTable();
    FillOutputFormatTable();
    ResetConversionJob();
    InputFileShownHook() = nullptr;
    // The process id keeps test programs that run at the same time apart, and remove_all clears
    // what an earlier run with the same id may have left.
    dir_ = fs::temp_directory_path() / ("rv_job_test_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
    fs::create_directories(dir_ / "folder.cr2");
    Write("empty.CR2", "");
    Write("a.CR2", "raw data");
    Write("b.nef", "raw data");
    Write("notes.txt", "text");
    Write("noextension", "raw data");
    Write("sub/c.Cr2", "raw data");
  }
  void TearDown() override {
    InputFileShownHook() = nullptr;
    ResetConversionJob();
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& content) {
    // The unnamed stream closes at the end of the statement, so the content is on file before a
    // test asks for its size.
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(JobTest, ResetEmptiesTheListedFields) {
  gJob.ProgramFolder = "x";
  gJob.InputFile = gJob.InputFolder = "x";
  gJob.OutputFolder = gJob.InputType = gJob.OutputExtension = "x";
  // Outside the range of 1 to 99999, so a value within it after the reset proves that a new number
  // was drawn.
  gJob.RandomNumber = -5;
  gJob.FileNumber = 77;
  gJob.OutputFif = gJob.OutputBpp = gJob.SaveFlags = 9;
  gJob.AutoBpp = 1;
  gJob.CommandLineRun = 1;
  gJob.LogMode = "T";  // not reset: the screenshot mode sets it before the window starts
  gInputFiles["/x.cr2"] = QueuedFile{1, ""};
  InputExtensions().clear();

  ResetConversionJob();

  EXPECT_EQ(gJob.ProgramFolder, ExecutableFolder());
  EXPECT_EQ(gJob.FileNumber, 1);
  EXPECT_GE(gJob.RandomNumber, 1);
  EXPECT_LE(gJob.RandomNumber, 99999);
  for (const std::string* s :
       {&gJob.InputFile, &gJob.InputFolder, &gJob.OutputFolder, &gJob.InputType, &gJob.OutputExtension})
    EXPECT_TRUE(s->empty());
  EXPECT_EQ(gJob.OutputFif, 0);
  EXPECT_EQ(gJob.OutputBpp, 0);
  EXPECT_EQ(gJob.SaveFlags, 0);
  EXPECT_EQ(gJob.AutoBpp, 0);
  EXPECT_EQ(gJob.CommandLineRun, 0);
  EXPECT_EQ(gJob.LogMode, "T");
  EXPECT_TRUE(gInputFiles.empty());
  // The reset leaves LogMode alone, in TearDown as well, so "T" would stay for later tests if it
  // were not cleared here.
  gJob.LogMode.clear();
}

TEST_F(JobTest, ResetRebuildsTheRawExtensions) {
  // If the reset only added to the list, txt would stay in it and fail the check for the raw type
  // below.
  InputExtensions() = {"txt"};
  ResetConversionJob();
  const std::vector<std::string>& list = InputExtensions();
  ASSERT_EQ(list.size(), 52u);
  // A set drops duplicates, so the same size as the list means that no extension is in it twice.
  // Both numbers have to follow when the raw extensions change.
  EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), 52u);
  for (const std::string& ext : list) {
    const FormatEntry* entry = InputFormatTable().Find(ext);
    ASSERT_NE(entry, nullptr) << ext;
    EXPECT_EQ(entry->Type, "raw") << ext;
  }
  EXPECT_EQ(list.front(), "raw");
  for (const char* ext : {"cr2", "nef", "dng", "arw", "orf", "rwl", "cr3", "srw"})
    EXPECT_NE(std::find(list.begin(), list.end(), ext), list.end()) << ext;
}

TEST(ExecutableFolder, IsTheFolderOfTheRunningProgram) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  // Joining with an empty path adds the closing slash, which counts in the comparison as a last,
  // empty element.
  EXPECT_EQ(fs::path(folder), fs::canonical("/proc/self/exe").parent_path() / "");
}

TEST(DrawRandomNumber, UniformInRange) {
  std::set<int32_t> seen;
  // Both start outside the range, on the far side, so the first draw replaces them.
  int32_t low = 100000, high = 0;
  for (int i = 0; i < 20000; ++i) {
    const int32_t n = DrawRandomNumber();
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 99999);
    seen.insert(n);
    low = std::min(low, n);
    high = std::max(high, n);
  }
  EXPECT_GT(seen.size(), 15000u);  // about 16,500 distinct values expected
  // The 99 values below 100 come up about 20 times in all (20000 * 99 / 99999 = 19.8), and so do
  // the 99 above 99900. A uniform draw therefore almost never misses either end.
  EXPECT_LT(low, 100);
  EXPECT_GT(high, 99900);
}

TEST(DrawRandomNumber, SafeFromSeveralThreads) {
  std::vector<std::thread> threads;
  // The threads only count bad values; the one check comes after the joins, when all 4 * 5000
  // draws are done.
  std::atomic<int> bad{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        const int32_t n = DrawRandomNumber();
        if (n < 1 || n > 99999) ++bad;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
}

struct AddCase {
  const char* name;  // below the test folder, or an absolute path when it starts with "/"
  bool accepted;
};

TEST_F(JobTest, AddInputFileCases) {
  const AddCase cases[] = {
      {"a.CR2", true},
      {"b.nef", true},
      {"sub/c.Cr2", true},
      {"empty.CR2", false},          // size 0
      {"notes.txt", false},          // not an input extension
      {"noextension", false},
      {"missing.cr2", true},         // a missing path passes the size test
      {"folder.cr2", true},          // ... and so does a folder
      {"/nowhere/x.DNG", true},
      {"/nowhere/x.cr2.txt", false},
      {"/nowhere.cr2/x", false},     // the dot must be in the file name
  };
  for (const AddCase& c : cases) {
    const std::string path = c.name[0] == '/' ? std::string(c.name) : Path(c.name);
    gInputFiles.clear();
    // An entry from before makes both results visible: an accepted file takes its place, a refused
    // one leaves it with its sub folder, and the list has one entry either way.
    gInputFiles["/previous.cr2"] = QueuedFile{1, "p/"};
    EXPECT_EQ(AddInputFile(path), c.accepted) << c.name;
    ASSERT_EQ(gInputFiles.size(), 1u) << c.name;
    if (c.accepted) {
      EXPECT_EQ(gInputFiles.begin()->first, path);
      EXPECT_EQ(gInputFiles.begin()->second.Queued, 1);
    } else {
      EXPECT_EQ(gInputFiles.begin()->first, "/previous.cr2");  // list as it was
      EXPECT_EQ(gInputFiles.begin()->second.SubFolder, "p/");
    }
  }
}

TEST_F(JobTest, SecondFileReplacesTheFirst) {
  ASSERT_TRUE(AddInputFile(Path("a.CR2")));
  ASSERT_TRUE(AddInputFile(Path("b.nef")));
  ASSERT_EQ(gInputFiles.size(), 1u);
  EXPECT_EQ(gInputFiles.begin()->first, Path("b.nef"));
  // The refusal has to come before the list is emptied, or b.nef would be lost.
  EXPECT_FALSE(AddInputFile(Path("empty.CR2")));
  ASSERT_EQ(gInputFiles.size(), 1u);
  EXPECT_EQ(gInputFiles.begin()->first, Path("b.nef"));
}

TEST_F(JobTest, SubFolderRelativeToTheInputFolder) {
  ASSERT_TRUE(AddInputFile(Path("sub/c.Cr2")));
  EXPECT_EQ(gInputFiles.begin()->second.SubFolder, "");  // no input folder set
  // With the folder's path and the file name cut off, "sub/" is what remains of the file's path.
  gJob.InputFolder = dir_.string() + "/";
  ASSERT_TRUE(AddInputFile(Path("sub/c.Cr2")));
  EXPECT_EQ(gInputFiles.begin()->second.SubFolder, "sub/");
  // The input folder is now as long as the whole path of the file, so there is no part between the
  // two to take as a sub folder.
  gJob.InputFolder = Path("a.CR2");  // a command-line run: the -i path is the file
  ASSERT_TRUE(AddInputFile(Path("a.CR2")));
  EXPECT_EQ(gInputFiles.begin()->second.SubFolder, "");
}

TEST_F(JobTest, WindowHookUnlessCommandLineRun) {
  std::vector<std::string> shown;
  // The hook refers to a local vector and must not be called once the test has ended. TearDown
  // drops it even when an ASSERT returns early.
  InputFileShownHook() = [&](const std::string& path) { shown.push_back(path); };
  ASSERT_TRUE(AddInputFile(Path("a.CR2")));
  EXPECT_FALSE(AddInputFile(Path("notes.txt")));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], Path("a.CR2"));
  gJob.CommandLineRun = 1;
  ASSERT_TRUE(AddInputFile(Path("b.nef")));
  // Still the one path from before: the command-line run took b.nef without calling the hook.
  EXPECT_EQ(shown.size(), 1u);
  InputFileShownHook() = nullptr;
  gJob.CommandLineRun = 0;
  EXPECT_TRUE(AddInputFile(Path("b.nef")));  // no hook set: nothing to call
}

TEST(ProgressRecord, Defaults) {
  // Built without a reset, so these values come from the type itself.
  ConversionProgress p;
  EXPECT_EQ(p.CurrentIndex, 0);
  EXPECT_EQ(p.LastDuration, 0);
  EXPECT_EQ(p.ConvertedCount, 0);
  EXPECT_EQ(p.KeepRunning.load(), 1);
  std::lock_guard<std::mutex> guard(gWorkerMutex);  // the global mutex exists and locks
}

}  // namespace
}  // namespace rv
