/*
 * Turns the wxWidgets event loop by hand so that a test can wait for the window's reactions. Both
 * pump functions go through one dispatch step, which uses the loop already running or else a
 * shared one. Beside them stand a synthetic wheel turn sent through XTest and a guard that puts an
 * environment variable back.
 */
#include "shell/window/window_support.h"

#include <dlfcn.h>
#include <wx/app.h>

#include <cstdlib>

namespace rv::test {

namespace {

// One loop object for the test binary; made active while the helpers dispatch, unless a
// loop (a modal dialog's) is already running.
wxGUIEventLoop& TestLoop() {
  static wxGUIEventLoop loop;
  return loop;
}

void DispatchOnce(int waitMs) {
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  if (active) {
    active->DispatchTimeout(static_cast<unsigned long>(waitMs));
  } else {
    // Active only for this scope, so handlers that ask for the active loop find one.
    wxEventLoopActivator activate(&TestLoop());
    TestLoop().DispatchTimeout(static_cast<unsigned long>(waitMs));
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    return;
  }
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    // The condition is asked once more at the deadline, so it must bear repeated calls; a timeout
    // of 0 dispatches nothing.
    if (std::chrono::steady_clock::now() >= deadline) return done();
    DispatchOnce(10);
  }
  return true;
}

bool TurnWheel(bool down) {
  // Looked up at run time: the X libraries come with the toolkit, not with this binary.
  using Display = void*;
  const auto defaultDisplay = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
  const auto xDisplay = reinterpret_cast<Display (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
  const auto button =
      reinterpret_cast<int (*)(Display, unsigned, int, unsigned long)>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
  const auto flush = reinterpret_cast<int (*)(Display)>(dlsym(RTLD_DEFAULT, "XFlush"));
  if (!defaultDisplay || !xDisplay || !button || !flush || !defaultDisplay()) return false;
  Display display = xDisplay(defaultDisplay());
  const unsigned wheel = down ? 5 : 4;
  if (!button(display, wheel, 1, 0) || !button(display, wheel, 0, 0)) return false;
  // Xlib buffers requests; without the flush the press and release could stay unsent.
  flush(display);
  return true;
}

void PumpPending() {
  // A fixed number of rounds ends even if handlers keep posting events.
  for (int i = 0; i < 20; ++i) DispatchOnce(0);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    // Tells a variable that was empty from one that was unset, which the destructor removes again.
    had_ = true;
    old_ = old;
  }
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_) setenv(name_.c_str(), old_.c_str(), 1);
  else unsetenv(name_.c_str());
}

}  // namespace rv::test
