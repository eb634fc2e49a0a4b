#pragma once
// Two images alike to the byte: size, depth and every scan line.
#include <FreeImage.h>

#include <cstring>

#include "engine/image.h"

namespace rv::test {

inline bool SameBytes(const Image& a, const Image& b) {
  if (!a || !b || a.Width() != b.Width() || a.Height() != b.Height() || a.Bpp() != b.Bpp()) return false;
  for (unsigned y = 0; y < a.Height(); ++y)
    if (std::memcmp(FreeImage_GetScanLine(a.get(), y), FreeImage_GetScanLine(b.get(), y), FreeImage_GetLine(a.get())))
      return false;
  return true;
}

}  // namespace rv::test
