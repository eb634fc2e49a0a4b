#pragma once
// Another process's window on the test's display: start the process, wait for its window
// to be mapped and ask it to close as a window manager would. Xlib is loaded at run time;
// the test binary does not link it.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace rv::test {

class ChildProcess {
 public:
  // stdin and stdout are /dev/null; the environment is the test's.
  ChildProcess(const std::string& program, const std::vector<std::string>& args);
  ~ChildProcess();  // kills the child if it is still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // The exit code once the child has ended within timeoutMs; -1 if it is still running.
  int WaitForExit(int timeoutMs);

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool reaped_ = false;
};

class ForeignWindows {
 public:
  // Opens its own connection to $DISPLAY and starts watching for new top-level windows, so
  // create it before starting the process.
  ForeignWindows();
  ~ForeignWindows();
  ForeignWindows(const ForeignWindows&) = delete;
  ForeignWindows& operator=(const ForeignWindows&) = delete;

  bool Ready() const;
  // A mapped top-level window of pid (from _NET_WM_PID); 0 when none is mapped within
  // timeoutMs. Waits on the display's events, not on a clock.
  unsigned long WaitForWindowOf(pid_t pid, int timeoutMs);
  std::string Title(unsigned long window);
  // Sends WM_DELETE_WINDOW, the close box's message.
  bool RequestClose(unsigned long window);
  // A window manager has announced itself on the display (_NET_SUPPORTING_WM_CHECK) within
  // timeoutMs.
  bool WaitForWindowManager(int timeoutMs);

 private:
  struct Xlib;
  std::unique_ptr<Xlib> x_;
};

// A light window manager (openbox, when it is installed) on the test's display for as long
// as this lives, so that windows are framed, placed and raised as on a desktop.
class WindowManager {
 public:
  WindowManager();
  // A window manager manages the display (this one, or one that was there already).
  bool Running() const { return running_; }

 private:
  std::unique_ptr<ChildProcess> process_;
  bool running_ = false;
};

}  // namespace rv::test
