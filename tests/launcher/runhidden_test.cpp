// Tests of the hidden process launcher: they
// run the real runhidden binary and look at its exit status, its output and
// what its child could see.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *const kRunhidden = RV_RUNHIDDEN;

// One start of a program, from a forked copy of the test process.
struct Launch {
  std::vector<std::string> args;  // what follows the launcher's name
  bool direct = false;            // run args itself, without the launcher (control runs)
  bool terminal = false;          // start in a new session that has a pseudo-terminal as controlling terminal
  std::string cwd;                // empty: the test's own folder
  std::vector<std::string> env;   // empty: the test's own environment
  bool sigchldIgnored = false;    // start with SIGCHLD set to "ignore", which exec keeps
};

struct Outcome {
  int code = -1000;    // exit status, or -N when killed by signal N
  std::string output;  // everything written to stdout and stderr
};

Outcome Start(const Launch &launch) {
  // Everything the forked child needs is prepared before fork.
  std::vector<std::string> words;
  if (!launch.direct) words.push_back(kRunhidden);
  words.insert(words.end(), launch.args.begin(), launch.args.end());
  std::vector<char *> argv;
  for (auto &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = launch.env;
  std::vector<char *> envp;
  for (auto &e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);

  Outcome result;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2: " << errno;
    return result;
  }
  int master = -1;
  char slave[PATH_MAX] = {};
  if (launch.terminal) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, slave, sizeof slave) != 0) {
      ADD_FAILURE() << "no pseudo-terminal: " << errno;
      return result;
    }
  }

  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    if (launch.terminal) {
      // A session leader without a terminal acquires the first one it opens.
      if (setsid() < 0) _exit(200);
      int tty = open(slave, O_RDWR);
      if (tty < 0 || dup2(tty, 0) < 0) _exit(201);
      if (tty > 2) close(tty);
    }
    if (!launch.cwd.empty() && chdir(launch.cwd.c_str()) != 0) _exit(202);
    if (!launch.env.empty()) environ = envp.data();
    if (launch.sigchldIgnored) signal(SIGCHLD, SIG_IGN);
    execvp(argv[0], argv.data());
    _exit(203);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    if (master >= 0) close(master);
    ADD_FAILURE() << "fork: " << errno;
    return result;
  }
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) != 0) {
    if (n > 0)
      result.output.append(buf, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (master >= 0) close(master);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return result;
}

// A fresh folder under the test temp folder, removed afterwards.
class TempFolder {
 public:
  explicit TempFolder(const std::string &leaf = "runhidden") {
    std::string pattern = testing::TempDir() + "rv_" + leaf + "_XXXXXX";
    char *made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr) << pattern;
    path_ = std::filesystem::canonical(pattern).string();
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string &path() const { return path_; }
  std::string File(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadAll(const std::string &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteScript(const std::string &file, const std::string &text, mode_t mode) {
  std::ofstream(file, std::ios::binary) << text;
  ASSERT_EQ(chmod(file.c_str(), mode), 0) << file;
}

// Exit statuses: the cases differ only in the launcher's arguments and the
// expected status. Every case also checks that nothing at all is printed.
struct ExitCase {
  const char *name;
  std::vector<std::string> args;
  int expected;
};

const ExitCase kExitCases[] = {
    {"ExitZero", {"sh", "-c", "exit 0"}, 0},
    {"ExitThree", {"sh", "-c", "exit 3"}, 3},
    {"Exit255", {"sh", "-c", "exit 255"}, 255},
    {"FoundOnPath", {"true"}, 0},
    {"FalseOnPath", {"false"}, 1},
    {"KilledByTerm", {"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
    {"KilledByKill", {"sh", "-c", "kill -KILL $$"}, 128 + SIGKILL},
    {"KilledByAbort", {"sh", "-c", "kill -ABRT $$"}, 128 + SIGABRT},
    {"ChildPrintsAndFails", {"sh", "-c", "echo out; echo err >&2; exit 7"}, 7},
    {"NotFound", {"rv-no-such-program-9f2c1"}, 127},
    {"NotFoundByPath", {"/nonexistent-rv-dir/tool", "-x"}, 127},
    {"NotExecutable", {"/dev/null"}, 127},
    {"Directory", {"/"}, 127},
    {"NoArguments", {}, 127},
    {"EmptyFirstArgument", {""}, 127},
    {"EmptyFirstThenCommand", {"", "sh", "-c", "exit 0"}, 127},
    // The child leads a new session of its own and has no controlling terminal.
    {"NewSessionNoTerminal",
     {"sh", "-c",
      "read -r pid comm state ppid pgrp sid tty rest < /proc/$$/stat; "
      "[ \"$sid\" = \"$$\" ] && [ \"$tty\" = 0 ]"},
     0},
    {"CannotOpenTerminal", {"sh", "-c", "(exec 3</dev/tty) 2>/dev/null && exit 0; exit 9"}, 9},
    {"StandardStreamsOnDevNull",
     {"sh", "-c",
      "for f in 0 1 2; do [ \"$(readlink /proc/$$/fd/$f)\" = /dev/null ] || exit 9; done"},
     0},
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ExitCase &c, std::ostream *os) { *os << c.name; }

class RunhiddenExit : public testing::TestWithParam<ExitCase> {};

TEST_P(RunhiddenExit, StatusAndSilence) {
  Launch launch;
  launch.args = GetParam().args;
  Outcome got = Start(launch);
  EXPECT_EQ(got.code, GetParam().expected);
  EXPECT_EQ(got.output, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, RunhiddenExit, testing::ValuesIn(kExitCases),
                         [](const testing::TestParamInfo<ExitCase> &info) { return info.param.name; });

// With SIGCHLD ignored the kernel reaps the child at once and waitpid finds nothing to report.
TEST(Runhidden, InheritedIgnoredSigchldStillGivesTheChildsStatus) {
  Launch launch;
  launch.sigchldIgnored = true;
  launch.args = {"sh", "-c", "exit 3"};
  EXPECT_EQ(Start(launch).code, 3);
  launch.args = {"sh", "-c", "kill -TERM $$"};
  EXPECT_EQ(Start(launch).code, 128 + SIGTERM);
}

TEST(Runhidden, ChildOutputGoesNowhere) {
  Launch launch;
  launch.args = {"echo", "hello"};
  Outcome got = Start(launch);
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.output, "");
  // Control: the same child run directly does print.
  launch.direct = true;
  EXPECT_EQ(Start(launch).output, "hello\n");
}

TEST(Runhidden, ArgumentsReachChildUnchanged) {
  TempFolder tmp;
  const std::string file = tmp.File("args.txt");
  const std::vector<std::string> tricky = {
      "a \"b\" c", "  blanks around  ", "back\\slash \\\"q\\\"", "'single'", "$HOME *",
      "tab\there", "line\nbreak", "", "-n", "--", "\xc3\xbcnicode"};
  Launch launch;
  launch.args = {"sh", "-c", "for a; do printf '[%s]' \"$a\"; done > \"$0\"", file};
  launch.args.insert(launch.args.end(), tricky.begin(), tricky.end());
  std::string expected;
  for (const auto &a : tricky) expected += "[" + a + "]";
  Outcome got = Start(launch);
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(ReadAll(file), expected);
}

TEST(Runhidden, InheritedDescriptorsAreNotPassed) {
  TempFolder tmp;
  // Descriptors without close-on-exec reach the launcher; one low, one high.
  int low = open(tmp.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(low, 3);
  int high = fcntl(low, F_DUPFD, 400);
  ASSERT_GE(high, 400);
  // The child looks at its own descriptors 3..1099 with stat only (listing
  // the folder would open one); any open one, the launcher's own included,
  // fails the check.
  const std::string check =
      "f=3; while [ $f -lt 1100 ]; do [ -e /proc/$$/fd/$f ] && exit 9; f=$((f + 1)); done; exit 0";
  Launch launch;
  launch.args = {"sh", "-c", check};
  Outcome got = Start(launch);
  // Control: a plain exec does pass the descriptors on.
  Launch control = launch;
  control.direct = true;
  Outcome passed = Start(control);
  close(low);
  close(high);
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(passed.code, 9);
}

TEST(Runhidden, ChildLosesControllingTerminal) {
  const std::string probe =
      "(exec 3</dev/tty) 2>/dev/null || exit 9; "
      "read -r pid comm state ppid pgrp sid tty rest < /proc/$$/stat; [ \"$tty\" = 0 ] && exit 8; exit 0";
  Launch launch;
  launch.terminal = true;
  launch.args = {"sh", "-c", probe};
  // Control: started directly in the terminal's session, the child has it.
  Launch control = launch;
  control.direct = true;
  ASSERT_EQ(Start(control).code, 0);
  Outcome got = Start(launch);
  EXPECT_EQ(got.code, 9);
  EXPECT_EQ(got.output, "");
}

TEST(Runhidden, PathSearchEnvironmentAndFolder) {
  TempFolder tmp("with blank");
  WriteScript(tmp.File("rv-probe-tool"), "#!/bin/sh\n[ \"$RV_PROBE\" = 'x y' ] || exit 9\n"
                                         "[ \"$(pwd -P)\" = \"$1\" ] || exit 8\nexit 42\n",
              0755);
  WriteScript(tmp.File("rv-plain-file"), "#!/bin/sh\nexit 0\n", 0644);
  Launch launch;
  launch.env = {"PATH=" + tmp.path() + ":/usr/bin:/bin", "RV_PROBE=x y"};
  launch.cwd = tmp.path();
  launch.args = {"rv-probe-tool", tmp.path()};
  EXPECT_EQ(Start(launch).code, 42);
  launch.args = {tmp.File("rv-probe-tool"), tmp.path()};
  EXPECT_EQ(Start(launch).code, 42);
  launch.args = {"rv-plain-file"};
  EXPECT_EQ(Start(launch).code, 127);
}

TEST(Runhidden, BinaryIsSmall) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizer builds instrument the launcher too";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "sanitizer builds instrument the launcher too";
#endif
#endif
  struct stat st {};
  ASSERT_EQ(stat(kRunhidden, &st), 0) << kRunhidden;
  EXPECT_LT(st.st_size, 32 * 1024);
}

}  // namespace
