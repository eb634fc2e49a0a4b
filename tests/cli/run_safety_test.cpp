// What a run must never do to the user's files or itself: replace the input with the
// output, or die because the reader of its console lines went away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/dng_writer.h"
#include "support/files.h"
#include "support/run_process.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

// Each test runs the program as a child process on a DNG freshly written to a scratch folder, then
// judges the run from outside by its exit status, its console text and the files left behind.
// SetUp keeps the input's bytes so that a later comparison shows damage to the content, not just a
// missing file.
class RunSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    test::DngOptions options;
    options.withPreview = true;
    ASSERT_TRUE(test::WriteDng(input_, options));
    original_ = test::ReadFileBytes(input_);
  }

  // Must stay declared before input_, whose initializer uses it: members are initialized in
  // declaration order.
  test::ScratchDir dir_;
  const std::string input_ = dir_ / "x.dng";
  test::Bytes original_;
};

TEST_F(RunSafety, TheOutputNeverReplacesTheInput) {
  // Writing through this link would change x.dng itself, although the two names differ.
  fs::create_symlink(input_, dir_ / "link.dng");
  const struct { const char* name; std::vector<std::string> args; } cases[] = {
      {"same path", {"-i", input_, "--filename-mask=%filename%.dng"}},
      {"through a link", {"-i", input_, "--filename-mask=link.dng"}},
      {"another spelling", {"-i", "./x.dng", "-o", "./", "--filename-mask=%filename%.dng"}},
      {"another spelling, folder given", {"-i", input_, "-o", dir_ / "./", "--filename-mask=%filename%.dng"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProcessResult r =
        test::RunProcessCapturingErrors(RV_VELINXCMD, c.args, {"DISPLAY=", "WAYLAND_DISPLAY="}, dir_.path());
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(": the output would overwrite the input file\n"), std::string::npos) << r.out;
    EXPECT_EQ(test::ReadFileBytes(input_), original_);
    // The refusal must also leave nothing new behind, so a partial or temporary output fails here.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      EXPECT_TRUE(entry.path().filename() == "x.dng" || entry.path().filename() == "link.dng") << entry.path();
  }
}

// The reader of the console lines is gone before the first line (as after `| head -1`).
TEST_F(RunSafety, AClosedStandardOutputDoesNotEndTheRun) {
  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  // Closed before the spawn, since a child that inherited the read end would itself keep a reader
  // alive and its writes would not fail.
  close(pipeFd[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
  std::string program = RV_VELINXCMD, i = "-i", d = "-d";
  std::string input = input_;
  char* argv[] = {program.data(), i.data(), input.data(), d.data(), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFd[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A write to a pipe without readers raises SIGPIPE, which by default kills the process; that
  // would show here as signal 13 on Linux.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Exit status 0 alone could hide a run that stopped early, so the converted file must exist too.
  EXPECT_TRUE(test::FileExists(dir_ / "x.jpg"));
}

}  // namespace
}  // namespace rv
