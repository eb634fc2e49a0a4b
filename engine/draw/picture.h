#pragma once
// Picture files for the image watermark. FreeImage reads most; GdkPixbuf then reads what it
// does not, such as bitmaps with the V4/V5 headers today's tools write and RLE bitmaps.
#include <string>

#include "engine/image.h"

namespace rv::draw {

// The picture as a FreeImage bitmap (32 bits when it has an alpha channel from GdkPixbuf),
// or none when no loader reads it.
Image LoadPicture(const std::string& path);

}  // namespace rv::draw
