/*
 * Divides a pass over rows into contiguous bands and runs them on the calling thread and helpers,
 * with a thread budget taken from the environment or the processors available.
 */
#include "engine/load/row_bands.h"

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace rv {
namespace {
constexpr unsigned kMinRowsPerBand = 64;  // below that a thread costs more than it saves
}  // namespace

unsigned PixelThreadBudget() {
  if (const char* omp = std::getenv("OMP_NUM_THREADS"); omp && *omp) {
    const long n = std::strtol(omp, nullptr, 10);  // "4,2" (nested levels) counts its first level
    if (n > 0) return static_cast<unsigned>(std::min(n, 1024L));
  }
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

bool SideWorkGetsAThread() { return PixelThreadBudget() > 1; }

void ForEachRowBand(unsigned rows, unsigned threads, const std::function<void(unsigned, unsigned)>& band) {
  // 200 rows with 8 threads make 3 bands, since 200 / 64 is 3.
  const unsigned bands = std::max(1u, std::min(threads, rows / kMinRowsPerBand));
  if (bands == 1) {
    if (rows) band(0, rows);
    return;
  }
  std::vector<std::thread> helpers;
  helpers.reserve(bands - 1);
  // Neighbouring bands share an edge, so no row is lost or repeated: 200 rows in 3 bands split at
  // 66 and 133. The 64-bit product cannot overflow.
  const auto edge = [&](unsigned i) { return static_cast<unsigned>(uint64_t{rows} * i / bands); };
  for (unsigned i = 1; i < bands; ++i) helpers.emplace_back(band, edge(i), edge(i + 1));
  band(0, edge(1));
  for (std::thread& t : helpers) t.join();
}

}  // namespace rv
