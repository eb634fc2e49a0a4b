// Mirroring, in place.
#include "engine/steps/steps.h"

namespace rv {

// With both settings on, the two mirrorings add up to a half turn; the size stays.
Image FlipStep(Image image, const Settings& s) {
  if (!image) return image;
  if (s.DoImageFlipHorizontal) FreeImage_FlipHorizontal(image.get());
  if (s.DoImageFlipVertical) FreeImage_FlipVertical(image.get());
  return image;
}

}  // namespace rv
