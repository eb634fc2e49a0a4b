#pragma once
// Bit-depth preconditions shared by the pixel steps.
#include <utility>

#include "engine/image.h"

namespace rv {

// The image itself when its bit depth is within lo..hi (inclusive), otherwise
// FreeImage_ConvertTo24Bits of it; the source is released, and a failed
// conversion leaves the missing image. A missing image passes through.
inline Image EnsureBppRange(Image image, unsigned lo, unsigned hi) {
  if (!image) return image;
  const unsigned bpp = image.Bpp();
  if (bpp >= lo && bpp <= hi) return image;
  return Convert(std::move(image), FreeImage_ConvertTo24Bits);
}

}  // namespace rv
