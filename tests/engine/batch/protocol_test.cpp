// The messages between a batch and its workers: what is written reads back, and a message
// that does not read as its kind is refused without throwing.
#include "engine/batch/protocol.h"

#include <gtest/gtest.h>

#include <functional>

namespace rv {
namespace {

// Each writer's result goes straight to the reader for the same kind, so reordering the parts on
// one side alone fails here. Each reader's result is asserted before its fields are used, since a
// refused message has nothing to dereference.
TEST(Protocol, MessagesReadBackAsWritten) {
  QueuedTask task;
  // Position 41 and file number 42 differ on purpose: if the two parts were swapped, both checks
  // would fail. The space in the path must survive too.
  task.position = 41, task.input = "/in/a b.dng", task.subFolder = "x/", task.fileNumber = 42;
  task.randomNumber = 123456;
  const auto read = ReadTask(TaskMessage(task, "/out/"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->task.position, 41u);
  EXPECT_EQ(read->task.input, "/in/a b.dng");
  EXPECT_EQ(read->task.subFolder, "x/");
  EXPECT_EQ(read->task.fileNumber, 42);
  EXPECT_EQ(read->task.randomNumber, 123456);
  EXPECT_EQ(read->outputFolder, "/out/");

  BatchFileResult done;
  done.status = BatchStatus::Skipped, done.output = "/out/a.jpg", done.reason = "a.jpg exists";
  done.note = "n", done.width = 6000, done.height = 4000, done.milliseconds = 1234;
  // The empty second line must come back as an entry of its own, so the list keeps its length of
  // two.
  done.debugLines = {"Processing: /in/a b.dng", ""};
  const auto back = ReadDone(DoneMessage(done));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->status, BatchStatus::Skipped);
  EXPECT_EQ(back->output, done.output);
  EXPECT_EQ(back->reason, done.reason);
  EXPECT_EQ(back->note, done.note);
  EXPECT_EQ(back->width, 6000u);
  EXPECT_EQ(back->height, 4000u);
  EXPECT_EQ(back->milliseconds, 1234);
  EXPECT_EQ(back->debugLines, done.debugLines);

  EXPECT_EQ(ReadClaim(ClaimMessage("/out/a.jpg")), "/out/a.jpg");
  OutputClaimResult path;
  path.path = "/out/a-1.jpg", path.note = "a.jpg goes to another file of this batch";
  const auto answer = ReadClaimAnswer(ClaimAnswerMessage(path));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->path, path.path);
  EXPECT_EQ(answer->note, path.note);
  // A skip is a valid answer without a path. The reader must return a result whose path is empty,
  // which differs from returning no result for a refused message.
  const auto skip = ReadClaimAnswer(ClaimAnswerMessage({std::nullopt, "a.jpg exists"}));
  ASSERT_TRUE(skip);
  EXPECT_FALSE(skip->path);
  EXPECT_EQ(skip->note, "a.jpg exists");
  EXPECT_EQ(KindOf(ReadyMessage()), MessageKind::Ready);
}

TEST(Protocol, BrokenMessagesAreRefused) {
  QueuedTask task;
  // The input has to be set, because a task with an empty input is itself refused and could not
  // serve as the good message.
  task.input = "/in/a.dng";
  BatchFileResult result;
  result.status = BatchStatus::Converted;
  struct Case {
    const char* name;
    std::function<bool(Message&)> read;  // false: refused
    Message good;
    // Index of the part to replace. Part 0 is the kind; a task has its position at 1 and its input
    // at 2, a done message its status at 1, width at 5, height at 6 and milliseconds at 7.
    std::size_t part;
    std::string value;
  };
  const auto readTask = [](Message& m) { return ReadTask(m).has_value(); };
  const auto readDone = [](Message& m) { return ReadDone(m).has_value(); };
  const auto readAnswer = [](Message& m) { return ReadClaimAnswer(m).has_value(); };
  const Message taskMessage = TaskMessage(task, "");
  const Message doneMessage = DoneMessage(result);
  const Case cases[] = {
      {"task position not a number", readTask, taskMessage, 1, "x"},
      {"task position negative", readTask, taskMessage, 1, "-1"},
      {"task number with trailing text", readTask, taskMessage, 5, "7a"},
      {"task number too large", readTask, taskMessage, 5, "99999999999"},
      {"task number empty", readTask, taskMessage, 6, ""},
      {"task without input", readTask, taskMessage, 2, ""},
      {"done width not a number", readDone, doneMessage, 5, "wide"},
      {"done height too large", readDone, doneMessage, 6, "4294967296"},
      {"done width with a plus", readDone, doneMessage, 5, "+1"},
      {"done milliseconds blank", readDone, doneMessage, 7, " 1"},
      {"done unknown status", readDone, doneMessage, 1, "fine"},
      {"done as a task", readDone, doneMessage, 0, "TASK"},
      {"answer path empty", readAnswer, ClaimAnswerMessage({std::string("/o.jpg"), ""}), 1, ""},
      {"answer unknown", readAnswer, ClaimAnswerMessage({std::string("/o.jpg"), ""}), 0, "MAYBE"},
  };
  for (const Case& c : cases) {
    // Works on a copy, because several cases start from the same good message and each may break
    // one part only.
    Message m = c.good;
    ASSERT_TRUE(c.read(m)) << c.name;  // the message the case breaks reads before it is broken
    m[c.part] = c.value;
    EXPECT_FALSE(c.read(m)) << c.name;
  }
  // Short messages of each kind.
  EXPECT_FALSE(ReadTask(Message(taskMessage.begin(), taskMessage.end() - 1)));
  // Keeps parts 0 to 6, which cuts off the milliseconds at index 7.
  EXPECT_FALSE(ReadDone(Message(doneMessage.begin(), doneMessage.begin() + 7)));
  EXPECT_FALSE(ReadClaim(Message{"CLAIM"}));
  // An empty message has no part 0 to compare, and still gets a kind instead of an out-of-range
  // read.
  EXPECT_EQ(KindOf(Message{}), MessageKind::Unknown);
}

}  // namespace
}  // namespace rv
