/*
 * Writes a raw RGB picture as two JPEG files, one at full size and one reduced. SaveScreenshots
 * joins folder and file name directly, so it needs the trailing "/" that ScreenshotFolder
 * supplies; an empty result from there means there is no usable folder.
 */
#include "shell/core/screenshot_files.h"

#include <FreeImage.h>

#include <filesystem>
#include <system_error>

#include "engine/image.h"
#include "engine/finish/save.h"

namespace rv::shell {

std::string ScreenshotFolder(const std::string& folder, const std::string& workingFolder) {
  std::string chosen = folder.empty() ? workingFolder : folder;
  if (chosen.empty()) return {};
  if (chosen.back() != '/') chosen += '/';
  std::error_code ec;
  return std::filesystem::is_directory(chosen, ec) ? chosen : std::string();
}

// Doubling both sides of the division rounds in whole numbers: 8 x 1 is 22.5 and gives (360 + 8) /
// 16 = 23. The long long keeps the product from overflowing.
int ReducedScreenshotHeight(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const long long twice = 2LL * kReducedScreenshotWidth * height;
  return static_cast<int>((twice + width) / (2LL * width));
}

bool SaveScreenshots(const unsigned char* rgb, int width, int height, int stride, const std::string& folder) {
  if (!rgb || width <= 0 || height <= 0) return false;
  Image picture(FreeImage_Allocate(width, height, 24));
  if (!picture) return false;
  // FreeImage keeps its rows bottom-up, with its own channel order.
  for (int y = 0; y < height; ++y) {
    const unsigned char* from = rgb + static_cast<long long>(y) * stride;
    BYTE* to = FreeImage_GetScanLine(picture.get(), height - 1 - y);
    for (int x = 0; x < width; ++x, from += 3, to += 3) {
      to[FI_RGBA_RED] = from[0];
      to[FI_RGBA_GREEN] = from[1];
      to[FI_RGBA_BLUE] = from[2];
    }
  }
  if (!SaveImageAtomically(FIF_JPEG, picture.get(), folder + kScreenshotName, kScreenshotJpegQuality)) return false;
  // The full picture is already on disk here, so a failure from now on returns false but leaves
  // that file.
  const Image reduced(FreeImage_Rescale(picture.get(), kReducedScreenshotWidth,
                                        ReducedScreenshotHeight(width, height), FILTER_CATMULLROM));
  return reduced &&
         SaveImageAtomically(FIF_JPEG, reduced.get(), folder + kReducedScreenshotName, kScreenshotJpegQuality);
}

}  // namespace rv::shell
