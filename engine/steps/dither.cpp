// Dithering (a 1-bit image).
#include <array>
#include <utility>

#include "engine/steps/depth.h"
#include "engine/steps/steps.h"

namespace rv {
namespace {

// ImageDitherAlgorithm code (keyword family 13) to FreeImage's algorithm.
constexpr std::array<FREE_IMAGE_DITHER, 7> kDitherAlgorithms = {
    FID_FS,             // 0 "FS"
    FID_BAYER4x4,       // 1 "BAYER4"
    FID_BAYER8x8,       // 2 "BAYER8"
    FID_BAYER16x16,     // 3 "BAYER16"
    FID_CLUSTER6x6,     // 4 "CLUSTER6"
    FID_CLUSTER8x8,     // 5 "CLUSTER8"
    FID_CLUSTER16x16,   // 6 "CLUSTER16"
};

FREE_IMAGE_DITHER DitherAlgorithm(int code) {
  if (code < 0 || code >= static_cast<int>(kDitherAlgorithms.size())) return FID_FS;
  return kDitherAlgorithms[static_cast<std::size_t>(code)];
}

}  // namespace

Image DitherStep(Image image, const Settings& s) {
  if (!image || !s.DoImageDither) return image;
  image = EnsureBppRange(std::move(image), 4, 32);
  const FREE_IMAGE_DITHER algorithm = DitherAlgorithm(s.ImageDitherAlgorithm);
  return Convert(std::move(image), [algorithm](FIBITMAP* dib) { return FreeImage_Dither(dib, algorithm); });
}

}  // namespace rv
