// Resizing to a target width and height.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/steps/steps.h"

namespace rv {
namespace {

// ImageResizeAlgorithm code (keyword family 12) to FreeImage's filter.
constexpr std::array<FREE_IMAGE_FILTER, 6> kResizeFilters = {
    FILTER_BOX,         // 0 "BOX"
    FILTER_BILINEAR,    // 1 "BILINEAR"
    FILTER_BSPLINE,     // 2 "BSPLINE"
    FILTER_BICUBIC,     // 3 "BICUBIC"
    FILTER_CATMULLROM,  // 4 "CATMULLROM"
    FILTER_LANCZOS3,    // 5 "LANCZOS"
};

constexpr int8_t kUnitPixels = 0;
constexpr int8_t kUnitPercent = 1;
constexpr int8_t kResizeLargeImages = 1;

// Beyond these a target size is refused rather than handed to FreeImage: no
// real picture is that large, and FreeImage would try to allocate it.
constexpr uint64_t kMaxPixels = uint64_t{1} << 31;
constexpr uint64_t kMaxBytes = uint64_t{4} << 30;

// Rounded half away from zero and saturated to the 32-bit range.
int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::round(value);
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(r);
}

// Bytes per pixel of what FreeImage_Rescale returns for this image: palettised
// and 16-bit bitmaps may come back as 24 or 32 bits, greyscale stays 8 bits,
// every other type keeps its depth.
uint64_t ResultBytesPerPixel(FIBITMAP* dib) {
  const unsigned bpp = FreeImage_GetBPP(dib);
  if (FreeImage_GetImageType(dib) == FIT_BITMAP && bpp < 24) {
    return (bpp == 8 && FreeImage_GetColorType(dib) == FIC_MINISBLACK) ? 1 : 4;
  }
  return (bpp + 7) / 8;
}

bool AbsurdSize(FIBITMAP* dib, int32_t width, int32_t height) {
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (pixels > kMaxPixels) return true;
  return pixels * ResultBytesPerPixel(dib) > kMaxBytes;
}

}  // namespace

int32_t TargetSize(int32_t value, int unit, int32_t size) {
  switch (unit) {
    case kUnitPixels:
      return value;
    case kUnitPercent:
      return RoundToInt32(static_cast<double>(value) / 100.0 * static_cast<double>(size));
    default:
      return 0;
  }
}

FREE_IMAGE_FILTER ResizeFilter(const Settings& s) {
  const int code = s.ImageResizeAlgorithm;
  if (code < 0 || code >= static_cast<int>(kResizeFilters.size())) return FILTER_BICUBIC;
  return kResizeFilters[static_cast<std::size_t>(code)];
}

Image ResizeStep(Image image, int w, int h, const Settings& s) {
  if (!image || !s.DoImageResize) return image;
  const int32_t tw = TargetSize(s.ImageWidth, s.ImageWidthUnit, w);
  const int32_t th = TargetSize(s.ImageHeight, s.ImageHeightUnit, h);
  // Both targets must be given, even with the aspect ratio kept.
  if (tw <= 0 || th <= 0) return image;
  if (w == tw && h == th) return image;
  // Only shrink: an image smaller in both directions is left alone.
  if (s.ImageResizeType == kResizeLargeImages && w < tw && h < th) return image;

  int32_t newWidth = tw;
  int32_t newHeight = th;
  if (s.KeepAspectRatio) {
    if (w <= 0 || h <= 0) {
      newWidth = newHeight = 0;  // no ratio to keep; refused below like FreeImage would
    } else if (w >= h) {
      // Landscape or square: the target width governs.
      const float ratio = static_cast<float>(w) / static_cast<float>(h);
      newHeight = RoundToInt32(static_cast<double>(tw) / static_cast<double>(ratio));
    } else {
      // Portrait: the target height governs.
      const float ratio = static_cast<float>(h) / static_cast<float>(w);
      newWidth = RoundToInt32(static_cast<double>(th) / static_cast<double>(ratio));
    }
  }

  // FreeImage_Rescale fails for a size of 0; an absurd size is refused before
  // FreeImage tries to allocate it. Either way the image goes missing.
  if (newWidth <= 0 || newHeight <= 0 || AbsurdSize(image.get(), newWidth, newHeight)) {
    return Image();
  }
  const FREE_IMAGE_FILTER filter = ResizeFilter(s);
  return Convert(std::move(image), [newWidth, newHeight, filter](FIBITMAP* dib) {
    return FreeImage_Rescale(dib, newWidth, newHeight, filter);
  });
}

}  // namespace rv
