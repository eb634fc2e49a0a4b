#pragma once
// An optional hold for the conversion worker: while the window asks whether to
// stop a run, the worker must not start further work. The worker calls HoldAtFileBoundary()
// before it takes the next file; it returns at once unless a hold is set,
// and otherwise waits on a condition variable until the hold is lifted. Nothing suspends the
// thread at an arbitrary point, so it never waits while holding another lock.
namespace rv {

// Sets or lifts the hold; lifting wakes a waiting worker.
void SetHold(bool hold);
bool HoldIsSet();
// Blocks while the hold is set.
void HoldAtFileBoundary();

}  // namespace rv
