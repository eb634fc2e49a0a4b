#include "engine/batch/worker_memory.h"

#include <climits>

#include <malloc.h>

namespace rv {

void KeepLargeBuffersBetweenFiles() {
  // glibc maps every block above its mapping threshold (at most 32 MiB, less than one RAW
  // decode's image) afresh and unmaps it on free. From the heap, and with the heap's top not
  // trimmed, the next file's blocks reuse pages that are already there. The worker's peak
  // stays what its largest file needs.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

}  // namespace rv
