/*
 * Cuts the covered rectangle out of the image, blends the overlay over that copy and pastes the
 * blend back, so the image is written only by the last call.
 */
#include "engine/steps/overlay.h"

#include <cstdint>

#include "engine/image.h"

namespace rv {

bool CompositeOver(FIBITMAP* image, FIBITMAP* overlay, int x, int y) {
  if (!image || !overlay || FreeImage_GetBPP(image) != 24) return false;
  // In 64 bits x + w cannot overflow, and the unsigned sizes compare as signed values.
  const int64_t w = FreeImage_GetWidth(overlay), h = FreeImage_GetHeight(overlay);
  if (x < 0 || y < 0 || x + w > FreeImage_GetWidth(image) || y + h > FreeImage_GetHeight(image)) return false;
  const Image region(FreeImage_Copy(image, x, y, static_cast<int>(x + w), static_cast<int>(y + h)));
  if (!region) return false;
  const Image blended(FreeImage_Composite(overlay, FALSE, nullptr, region.get()));
  if (!blended) return false;
  return FreeImage_Paste(image, blended.get(), x, y, 256) != FALSE;  // above 255: a plain copy
}

}  // namespace rv
