// Greyscale (an 8-bit greyscale image).
#include <utility>

#include "engine/steps/depth.h"
#include "engine/steps/steps.h"

namespace rv {

Image GreyscaleStep(Image image, const Settings& s) {
  if (!image || !s.DoImageGreyscale) return image;
  image = EnsureBppRange(std::move(image), 0, 32);
  return Convert(std::move(image), FreeImage_ConvertToGreyscale);
}

}  // namespace rv
