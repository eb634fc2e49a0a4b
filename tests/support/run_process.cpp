/*
 * Starts a child program with posix_spawn, collects what it writes and turns the way it ended into
 * one exit code. Both public runners share one helper and differ just in whether standard error
 * goes to a memory file or stays the parent's. The helper prepares arguments and environment,
 * spawns, drains standard output to its end and then waits, so a child with more output than a
 * pipe holds cannot block forever.
 */
#include "support/run_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace rv::test {

namespace {

ProcessResult Run(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& extraEnv, const std::string& cwd, bool captureErrors) {
  ProcessResult result;
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return result;
  // A memory file, not a second pipe: reading one pipe to its end cannot block on the other.
  const int errFd = captureErrors ? memfd_create("stderr", MFD_CLOEXEC) : -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

  std::vector<std::string> argStore{program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers, like those in envp, point into the stored strings, so the store must not
  // change until the spawn is done.
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  // extraEnv replaces inherited entries of the same name: getenv finds the first one.
  std::vector<std::string> envStore(extraEnv.begin(), extraEnv.end());
  const auto overridden = [&](std::string_view entry) {
    // The '=' is part of the compared name, so "PATH=" does not match "PATHEXT=".
    const auto name = entry.substr(0, entry.find('=') + 1);
    for (const auto& e : extraEnv)
      if (std::string_view(e).substr(0, e.find('=') + 1) == name) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) envStore.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or the read loop below would never see end of file.
  close(pipeFd[1]);
  // If the spawn fails, exitCode keeps its initial -1 and out stays empty.
  if (rc == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFd[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<size_t>(n));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A child killed by a signal gets the shell's form of code: SIGABRT (6) gives 134.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  close(pipeFd[0]);
  if (errFd >= 0) {
    char buffer[4096];
    ssize_t n;
    // The child's descriptor shares its file offset with errFd, which its writes have moved to the
    // end; pread with a separate offset starts from 0 regardless.
    off_t at = 0;
    while ((n = pread(errFd, buffer, sizeof buffer, at)) > 0) result.err.append(buffer, static_cast<size_t>(n)), at += n;
    close(errFd);
  }
  return result;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv, const std::string& cwd) {
  return Run(program, args, extraEnv, cwd, false);
}

ProcessResult RunProcessCapturingErrors(const std::string& program, const std::vector<std::string>& args,
                                        const std::vector<std::string>& extraEnv, const std::string& cwd) {
  return Run(program, args, extraEnv, cwd, true);
}

// A final newline adds no empty line, but blank lines inside stay: "a\n\nb\n" gives "a", "", "b".
// Empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace rv::test
