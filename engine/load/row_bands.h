#pragma once
// Whole-image passes split into bands of rows, one band per thread of the decoder budget.
#include <functional>

namespace rv {

// The threads a pixel pass may use: OMP_NUM_THREADS when set (a batch gives each worker its
// share), otherwise the processors this process may run on.
unsigned PixelThreadBudget();

// Whether work beside a conversion's own line (its metadata, the check of a copied preview,
// the look's preview) runs on a thread of its own: not with a budget of one thread, as a
// batch's worker has on a machine its workers fill, where that thread only takes turns with
// the other workers and leaves the slowest of them later still.
bool SideWorkGetsAThread();

// Calls band(first, end) over [0, rows) in contiguous bands, on up to `threads` threads at
// once (the caller's among them); small images stay on one thread.
void ForEachRowBand(unsigned rows, unsigned threads, const std::function<void(unsigned, unsigned)>& band);

}  // namespace rv
