/*
 * Runs a child process and observes its windows over a separate X connection, with the Xlib
 * functions found by dlsym and kept in a table of pointers. The constructor selects events on the
 * root window; the waiting loops look at the server's state first and sleep on the connection's
 * descriptor when that look finds nothing. If the library, a symbol or the display is missing, the
 * display pointer stays null and the queries return 0, false or an empty string. Calls that name
 * another process's window run under Quiet, which swaps the process-wide X error handler.
 * WindowManager builds on both classes: it probes the display, starts openbox if no manager
 * answers, and probes again.
 */
#include "shell/window/foreign_window.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

extern char** environ;

namespace rv::test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "no limit". The cast truncates, so 0.9 ms
// left already counts as 0.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Xlib's default handler prints the error and exits the process; returning from this one lets the
// failed call report its failure instead.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // argv points into these strings, so store must be complete before the loop takes the addresses:
  // a later insertion could reallocate it and leave the pointers dangling.
  std::vector<std::string> store{program};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  // posix_spawn does not search PATH, so program must be a path. On failure the content of pid_ is
  // unspecified, hence the reset to -1, which the other methods test for.
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Stays -1 where the kernel lacks pidfd_open; WaitForExit then falls back to short sleeps.
  if (pid_ > 0) pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
  // Once the child is reaped, its pid may belong to another process, so the signal must depend on
  // reaped_. The waitpid after SIGKILL keeps a zombie from being left behind.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (pidfd_ >= 0) close(pidfd_);
}

int ChildProcess::WaitForExit(int timeoutMs) {
  // Also -1 when the spawn failed or an earlier call has already collected the exit code: the code
  // can be had once.
  if (pid_ <= 0 || reaped_) return -1;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  for (;;) {
    // Tested before the deadline, so a timeout of 0 still notices a child that has already ended.
    if (waitpid(pid_, &status, WNOHANG) == pid_) break;
    if (Clock::now() >= deadline) return -1;
    // The pidfd turns readable when the child ends; without one, look again shortly.
    pollfd p{pidfd_, POLLIN, 0};
    poll(pidfd_ >= 0 ? &p : nullptr, pidfd_ >= 0 ? 1 : 0, pidfd_ >= 0 ? MillisecondsLeft(deadline) : 10);
  }
  reaped_ = true;
  // A child ended by a signal gives 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct ForeignWindows::Xlib {
  void* library = nullptr;
  Display* display = nullptr;
  Window root = 0;
  Atom pidAtom = 0, protocolsAtom = 0, deleteAtom = 0;
  // decltype does not evaluate its operand, so these declarations take the types from Xlib.h
  // without creating a link-time reference.
  decltype(&XOpenDisplay) openDisplay = nullptr;
  decltype(&XCloseDisplay) closeDisplay = nullptr;
  decltype(&XDefaultRootWindow) defaultRoot = nullptr;
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XSelectInput) selectInput = nullptr;
  decltype(&XQueryTree) queryTree = nullptr;
  decltype(&XGetWindowAttributes) getAttributes = nullptr;
  decltype(&XGetWindowProperty) getProperty = nullptr;
  decltype(&XFetchName) fetchName = nullptr;
  decltype(&XSendEvent) sendEvent = nullptr;
  decltype(&XFree) free = nullptr;
  decltype(&XSync) sync = nullptr;
  decltype(&XPending) pending = nullptr;
  decltype(&XNextEvent) nextEvent = nullptr;
  decltype(&XConnectionNumber) connection = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;

  template <typename F>
  bool Load(F& function, const char* name) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
  }

  // Stops at the first missing symbol and leaves the later pointers null, so no member may be
  // called unless this returned true.
  bool LoadAll() {
    return Load(openDisplay, "XOpenDisplay") && Load(closeDisplay, "XCloseDisplay") &&
           Load(defaultRoot, "XDefaultRootWindow") && Load(internAtom, "XInternAtom") &&
           Load(selectInput, "XSelectInput") && Load(queryTree, "XQueryTree") &&
           Load(getAttributes, "XGetWindowAttributes") && Load(getProperty, "XGetWindowProperty") &&
           Load(fetchName, "XFetchName") && Load(sendEvent, "XSendEvent") && Load(free, "XFree") &&
           Load(sync, "XSync") && Load(pending, "XPending") && Load(nextEvent, "XNextEvent") &&
           Load(connection, "XConnectionNumber") && Load(setErrorHandler, "XSetErrorHandler");
  }

  // The error handler is process-wide and the toolkit has its own: a window that vanishes
  // between two calls must not end the test, so ours is in place only during our calls.
  class Quiet {
   public:
    explicit Quiet(Xlib& x) : x_(x), previous_(x.setErrorHandler(IgnoreXError)) {}
    ~Quiet() {
      // X errors arrive asynchronously. The round trip brings in those of our own requests while
      // IgnoreXError is still installed; restoring first would hand them to the toolkit's handler.
      // False keeps the queued events.
      x_.sync(x_.display, False);
      x_.setErrorHandler(previous_);
    }

   private:
    Xlib& x_;
    XErrorHandler previous_;
  };

  long PidOf(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    // The length 1 counts 32-bit units. A property of another type still yields Success but with
    // no items, which the test of count rejects.
    if (getProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
      pid = *reinterpret_cast<long*>(data);
    if (data) free(data);
    return pid;
  }

  // A top-level window of pid: a child of the root, or, under a window manager that frames
  // its windows, a child of such a frame.
  Window FindMapped(pid_t pid, Window below = 0, int depth = 0) {
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Fails when the window has vanished since its parent was listed; that branch then counts as
    // having no match.
    if (queryTree(display, below ? below : root, &rootReturn, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes{};
      // IsViewable requires every ancestor to be mapped as well, so nothing below a child that
      // fails this test can be visible and its subtree is skipped.
      if (!getAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      // Depth 0 examines the root's children, depths 1 and 2 the two levels below them; the search
      // goes no deeper.
      if (PidOf(children[i]) == pid) found = children[i];
      else if (depth < 2) found = FindMapped(pid, children[i], depth + 1);
    }
    if (children) free(children);
    return found;
  }
};

ForeignWindows::ForeignWindows() : x_(std::make_unique<Xlib>()) {
  x_->library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  // Leaves display null, which is what Ready tests; the destructor still unloads the library.
  if (!x_->library || !x_->LoadAll()) return;
  x_->display = x_->openDisplay(nullptr);
  if (!x_->display) return;
  x_->root = x_->defaultRoot(x_->display);
  x_->pidAtom = x_->internAtom(x_->display, "_NET_WM_PID", False);
  x_->protocolsAtom = x_->internAtom(x_->display, "WM_PROTOCOLS", False);
  x_->deleteAtom = x_->internAtom(x_->display, "WM_DELETE_WINDOW", False);
  // Reports creation, mapping and destruction of the root's direct children, not of windows deeper
  // down.
  x_->selectInput(x_->display, x_->root, SubstructureNotifyMask);
  // The selection is merely buffered until now. Once the server has processed it, a window mapped
  // by a process started later cannot be missed.
  x_->sync(x_->display, False);
}

ForeignWindows::~ForeignWindows() {
  // The connection goes first, since closeDisplay points into the library that dlclose unloads.
  if (x_->display) x_->closeDisplay(x_->display);
  if (x_->library) dlclose(x_->library);
}

bool ForeignWindows::Ready() const { return x_->display != nullptr; }

unsigned long ForeignWindows::WaitForWindowOf(pid_t pid, int timeoutMs) {
  if (!Ready()) return 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    {
      Xlib::Quiet quiet(*x_);
      if (const Window found = x_->FindMapped(pid)) return found;
    }
    // Every map and property change below the root arrives as an event; wait for the next.
    // A framed window's own map happens inside its frame, out of sight: look again at least
    // every 100 ms.
    pollfd p{x_->connection(x_->display), POLLIN, 0};
    // Events already read into Xlib's queue no longer make the descriptor readable, so poll is
    // skipped while some are pending. A slice that ends early just leads to another look: with 250
    // ms and no events the sleeps are about 100, 100 and 50.
    if (x_->pending(x_->display) == 0 && poll(&p, 1, std::min(100, MillisecondsLeft(deadline))) <= 0 &&
        MillisecondsLeft(deadline) == 0)
      return 0;
    // The events serve as wake-ups; their content is dropped because FindMapped reads the whole
    // tree afresh.
    XEvent event;
    while (x_->pending(x_->display) > 0) x_->nextEvent(x_->display, &event);
  }
}

std::string ForeignWindows::Title(unsigned long window) {
  if (!Ready()) return {};
  Xlib::Quiet quiet(*x_);
  char* name = nullptr;
  std::string title;
  // A window without a name and one that has vanished both give an empty title.
  if (x_->fetchName(x_->display, window, &name) && name) title = name;
  if (name) x_->free(name);
  return title;
}

bool ForeignWindows::RequestClose(unsigned long window) {
  if (!Ready()) return false;
  Xlib::Quiet quiet(*x_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = x_->protocolsAtom;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(x_->deleteAtom);
  event.xclient.data.l[1] = CurrentTime;
  // With NoEventMask the event goes to the client that created the window. A true result means the
  // message was sent, not that the window closed; Quiet's sync then pushes it out to the server.
  return x_->sendEvent(x_->display, window, False, NoEventMask, &event) != 0;
}

bool ForeignWindows::WaitForWindowManager(int timeoutMs) {
  if (!Ready()) return false;
  const Atom check = x_->internAtom(x_->display, "_NET_SUPPORTING_WM_CHECK", False);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = x_->getProperty(x_->display, x_->root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                 &after, &data) == Success && data && count == 1;
    // A manager that has ended leaves the property behind, naming a window that is gone.
    if (found) {
      Xlib::Quiet quiet(*x_);
      XWindowAttributes attributes{};
      // Format 32 data comes as an array of longs, the width of Window, so the id can be read
      // directly. It must be read before data is freed below.
      found = x_->getAttributes(x_->display, *reinterpret_cast<Window*>(data), &attributes) != 0;
    }
    if (data) x_->free(data);
    if (found) return true;
    // Comes after the look, so a timeout of 0 means exactly one look, as WindowManager's first
    // probe uses it.
    if (MillisecondsLeft(deadline) == 0) return false;
    pollfd p{x_->connection(x_->display), POLLIN, 0};
    // Setting a property on the root raises no event under the mask selected in the constructor,
    // so the 50 ms limit is what brings the next look.
    poll(&p, 1, std::min(50, MillisecondsLeft(deadline)));
    XEvent event;
    while (x_->pending(x_->display) > 0) x_->nextEvent(x_->display, &event);
  }
}

WindowManager::WindowManager() {
  {
    ForeignWindows display;
    // A manager that is already there is left alone: process_ stays null, so nothing is killed
    // when this object ends.
    if (display.WaitForWindowManager(0)) {
      running_ = true;
      return;
    }
  }
  if (access("/usr/bin/openbox", X_OK) != 0) return;
  process_ = std::make_unique<ChildProcess>("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"});
  ForeignWindows display;
  // If openbox does not announce itself within 10 seconds, running_ is false, yet the process
  // lives on until process_ is destroyed.
  running_ = display.WaitForWindowManager(10000);
}

}  // namespace rv::test
