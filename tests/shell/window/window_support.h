#pragma once
// Helpers of the real-window tests: drive the toolkit's event loop until a condition holds.
#include <wx/evtloop.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace rv::test {

// Dispatches events (each wait is bounded, never a fixed sleep) until done() is true or the
// timeout has passed; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Dispatches what is pending now (and idle processing) without waiting for more.
void PumpPending();

// One real turn of the mouse wheel where the pointer is (X buttons 4 and 5 through XTest);
// false when the display offers no way to send it.
bool TurnWheel(bool down);

// A temporary XDG_CONFIG_HOME / XDG_RUNTIME_DIR for one test, restored afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace rv::test
