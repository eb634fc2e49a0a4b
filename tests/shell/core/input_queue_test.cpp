// Several inputs of the main window without a display: what a drop queues, the field's words
// and tooltip, and the folder the outputs follow.
#include "shell/core/input_queue.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/job.h"
#include "formats/format_tables.h"
#include "formats/product.h"
#include "support/files.h"
#include "text/language_table.h"

namespace rv::shell {
namespace {

// What may enter a queue is decided by the known input extensions, so the tables are filled before
// each test.
class InputQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguageTable();
    FillInputFormatTable();
    RebuildInputExtensions();
  }
  // Creates missing parent folders too, and returns the full path for use as an input.
  std::string File(const std::string& name, const std::string& text = "raw") {
    const std::string path = dir_ / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test::WriteTextFile(path, text);
    return path;
  }
  test::ScratchDir dir_;
};

TEST_F(InputQueueTest, DropsKeepFoldersAndTheFilesTheOneFilePathWouldTake) {
  const std::string b = File("b.nef"), a = File("a.CR2");
  File("empty.cr2", "");
  File("notes.txt");
  std::filesystem::create_directories(dir_ / "card");
  // Of the seven paths three remain, in name order: the repeated b.nef counts once, and the empty,
  // the unknown and the missing file are dropped. The folder gains a slash, which tells it from a
  // file later on.
  const InputQueue queue = QueueOfPaths({b, dir_ / "empty.cr2", dir_ / "notes.txt", dir_ / "card", a, b,
                                         dir_ / "gone.cr2"});
  EXPECT_EQ(queue.inputs, (std::vector<std::string>{a, b, dir_ / "card/"}));
  EXPECT_EQ(queue.folders, 1u);
  EXPECT_TRUE(queue.IsBatch());
  // One file is no batch; one folder is.
  EXPECT_FALSE(QueueOfPaths({a, dir_ / "notes.txt"}).IsBatch());
  EXPECT_TRUE(QueueOfPaths({dir_ / "card"}).IsBatch());
  EXPECT_TRUE(QueueOfPaths({dir_ / "notes.txt"}).empty());
}

// The count is the number of files found, or nothing while it isn't known, and then the bare
// folder is shown. It's used when all inputs share one folder. With several folders the words
// count the inputs instead: one file and one folder stay "1 file and 1 folder" although the count
// is 4.
TEST_F(InputQueueTest, TheFieldWordsTheQueue) {
  struct Case {
    std::vector<std::string> inputs;
    std::size_t folders;
    std::optional<std::size_t> count;
    const char* words;
  };
  const Case cases[] = {
      {{"/photos/card/a.cr2", "/photos/card/b.cr2"}, 0, 2, "2 files in /photos/card"},
      {{"/photos/card/"}, 1, 12, "12 files in /photos/card"},
      {{"/photos/card/"}, 1, 1, "1 file in /photos/card"},
      {{"/photos/card/"}, 1, std::nullopt, "/photos/card"},
      {{"/"}, 1, 3, "3 files in /"},
      {{"/a/x.cr2", "/b/y.cr2"}, 0, 2, "2 files"},
      {{"/a/", "/b/"}, 2, 7, "2 folders"},
      {{"/a/x.cr2", "/b/", "/c/", "/d/y.cr2", "/e/z.cr2"}, 2, 9, "3 files and 2 folders"},
      {{"/a/x.cr2", "/b/"}, 1, 4, "1 file and 1 folder"},
  };
  for (const Case& c : cases) {
    InputQueue queue{c.inputs, c.folders};
    EXPECT_EQ(QueueSummary(queue, c.count), c.words) << c.words;
  }
  EXPECT_EQ(QueueSummary({}, std::nullopt), "");
}

TEST_F(InputQueueTest, TheTooltipListsTheInputsUpToItsLimit) {
  InputQueue queue{{"/a/1.cr2", "/a/2.cr2", "/b/"}, 1};
  EXPECT_EQ(QueueTooltip(queue), "/a/1.cr2\n/a/2.cr2\n/b/");
  // The limit counts inputs, not the closing line: two of three are listed and the third becomes
  // (+1).
  EXPECT_EQ(QueueTooltip(queue, 2), "/a/1.cr2\n/a/2.cr2\n... (+1)");
}

// The first input alone decides. A file gives the folder it lies in, a folder gives itself, and an
// empty queue gives no folder.
TEST_F(InputQueueTest, OutputsFollowTheFirstInputsFolderOrTheFolderItself) {
  EXPECT_EQ(QueueFollowFolder({{"/photos/a.cr2", "/z/"}, 1}), "/photos/");
  EXPECT_EQ(QueueFollowFolder({{"/photos/card/", "/z/b.cr2"}, 1}), "/photos/card/");
  EXPECT_EQ(QueueFollowFolder({}), "");
}

}  // namespace
}  // namespace rv::shell
