// Rotation by whole degrees.
#include <utility>

#include "engine/steps/depth.h"
#include "engine/steps/steps.h"
#include "formats/keywords.h"

namespace rv {
namespace {

constexpr int8_t kRotationSimple = 0;
constexpr int8_t kRotationAdvanced = 1;

}  // namespace

Image RotateStep(Image image, const Settings& s) {
  if (!image || !s.DoImageRotation) return image;
  if (s.ImageRotation < 1 || s.ImageRotation > 359) return image;
  // Only 24- and 32-bit images are rotated as they are.
  image = EnsureBppRange(std::move(image), 17, 32);
  if (!image) return image;
  const double angle = static_cast<double>(s.ImageRotation);

  if (s.ImageRotationType == kRotationSimple) {
    const uint32_t colour = ParseColorText(s.ImageRotationBackColor);
    RGBQUAD background{};
    background.rgbRed = ColorRed(colour);
    background.rgbGreen = ColorGreen(colour);
    background.rgbBlue = ColorBlue(colour);
    background.rgbReserved = 0;
    return Convert(std::move(image), [angle, &background](FIBITMAP* dib) {
      return FreeImage_Rotate(dib, angle, &background);
    });
  }
  if (s.ImageRotationType == kRotationAdvanced) {
    // About the centre of the image before rotating, no shift, no mask.
    const double cx = image.Width() / 2.0;
    const double cy = image.Height() / 2.0;
    return Convert(std::move(image), [angle, cx, cy](FIBITMAP* dib) {
      return FreeImage_RotateEx(dib, angle, 0.0, 0.0, cx, cy, FALSE);
    });
  }
  return image;
}

}  // namespace rv
