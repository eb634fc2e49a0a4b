// Brightness, contrast, gamma and inversion, in place.
#include <utility>

#include "engine/steps/depth.h"
#include "engine/steps/steps.h"

namespace rv {

Image AdjustColorsStep(Image image, const Settings& s) {
  if (!image || !s.DoImageColorCorrection) return image;
  image = EnsureBppRange(std::move(image), 8, 32);
  if (!image) return image;
  // FreeImage refuses what it cannot adjust (a 16-bit image, or nothing to do)
  // and leaves the image unchanged. A gamma of 0, below 0 or NaN is ignored by
  // FreeImage (it only applies gamma > 0), so no value of the setting reaches
  // an undefined operation; the result is not needed either way.
  FreeImage_AdjustColors(image.get(), static_cast<double>(s.ImageBrightness),
                         static_cast<double>(s.ImageContrast), static_cast<double>(s.ImageGamma),
                         s.ImageInvert ? TRUE : FALSE);
  return image;
}

}  // namespace rv
