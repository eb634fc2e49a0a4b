// The worker's hold gate (engine/worker_gate.h).
#include "engine/worker_gate.h"

#include <condition_variable>
#include <mutex>

namespace rv {

namespace {
std::mutex gGateMutex;
std::condition_variable gGateChanged;
bool gHold = false;
}  // namespace

void SetHold(bool hold) {
  {
    std::lock_guard<std::mutex> lock(gGateMutex);
    gHold = hold;
  }
  // The mutex is already released, so a woken worker can take it at once.
  gGateChanged.notify_all();
}

bool HoldIsSet() {
  std::lock_guard<std::mutex> lock(gGateMutex);
  return gHold;
}

void HoldAtFileBoundary() {
  std::unique_lock<std::mutex> lock(gGateMutex);
  // The predicate is tested before sleeping and after every wake, so a spurious wake-up does not
  // let the worker through.
  gGateChanged.wait(lock, [] { return !gHold; });
}

}  // namespace rv
