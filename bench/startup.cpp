// Start-up cost of a command-line run: `velinxcmd -v` against a program that
// only links FreeImage, run alternately in one process so both see the same machine.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

// Runs program once with standard output sent to /dev/null and returns the milliseconds from just
// before the spawn until waitpid has reaped it; -1 when it cannot be started. A null arg ends argv
// right after the program name, which is how the peer runs without arguments.
double RunOnce(const char* program, const char* arg) {
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(arg), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  // The clock starts after the file actions are built, so their setup is not measured.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's samples in run order. An even count gives the upper
// of the two middle values: 200 runs give sorted element 100.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  std::vector<double> ours, peer;
  for (int i = 0; i < runs; ++i) {
    ours.push_back(RunOnce(RV_VELINXCMD, "-v"));
    peer.push_back(RunOnce(RV_PEER, nullptr));
  }
  const double a = Median(ours), b = Median(peer);
  std::printf("%-28s %10s\n", "program", "median ms");
  std::printf("%-28s %10.3f\n", "velinxcmd -v", a);
  std::printf("%-28s %10.3f\n", "FreeImage-only program", b);
  std::printf("ratio velinxcmd / peer: %.2f (target at most 2.0)\n", a / b);
  return 0;
}
