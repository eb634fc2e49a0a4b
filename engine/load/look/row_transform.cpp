/*
 * Decides whether the row pass may use eight float lanes: a process-wide switch, on at start,
 * combined with a processor check that runs once.
 */
#include "engine/load/look/row_transform.h"

#include <atomic>

namespace rv::look {
namespace {
std::atomic<bool> gWideAllowed{true};

bool ProcessorHasWideLanes() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}
}  // namespace

bool WideRowLanes() { return gWideAllowed.load(std::memory_order_relaxed) && ProcessorHasWideLanes(); }

void AllowWideRowLanes(bool allowed) { gWideAllowed.store(allowed, std::memory_order_relaxed); }

}  // namespace rv::look
