#pragma once
// Compositing a 32-bit overlay over part of the image.
#include <FreeImage.h>

namespace rv {

// Alpha-blends the 32-bit overlay over the 24-bit image with its top-left corner at (x, y)
// (top-down), using FreeImage_Composite on that rectangle only. The pixels are those of
// compositing a full-size canvas that is transparent outside the rectangle, since
// FreeImage_Composite copies the background exactly where alpha is 0; the rest of the image
// is never touched, so a small overlay costs little on a large image. False (image
// unchanged) when the rectangle is not inside the image or FreeImage fails.
bool CompositeOver(FIBITMAP* image, FIBITMAP* overlay, int x, int y);

}  // namespace rv
