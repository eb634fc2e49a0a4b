// Threshold (a 1-bit black-and-white image).
#include <utility>

#include "engine/steps/depth.h"
#include "engine/steps/steps.h"

namespace rv {

Image ThresholdStep(Image image, const Settings& s) {
  if (!image || !s.DoImageThreshold) return image;
  image = EnsureBppRange(std::move(image), 4, 32);
  // Only the low 8 bits of the level count: 300 acts as 44.
  const auto level = static_cast<BYTE>(static_cast<uint32_t>(s.ImageThreshold) & 0xFFu);
  return Convert(std::move(image), [level](FIBITMAP* dib) { return FreeImage_Threshold(dib, level); });
}

}  // namespace rv
