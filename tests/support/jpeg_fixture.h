#pragma once
// JPEG fixtures: FreeImage encodes the pixels, an Exif APP1 segment built by
// hand carries the tags (FreeImage 3.18 writes Exif only from FIMD_EXIF_RAW).
#include <FreeImage.h>

#include <string>

#include "support/tiff_builder.h"

namespace rv::test {

struct ExifFields {
  int orientation = 0;  // 0: no Orientation tag
  std::string make;     // empty: no tag
  std::string model;
};

// A 24-bit gradient image; the caller owns it.
FIBITMAP* MakeGradientBitmap(unsigned width, unsigned height);
// The bytes of a baseline JPEG of `bitmap`, with an Exif segment when any field is set.
Bytes EncodeJpeg(FIBITMAP* bitmap, const ExifFields& exif = {});
// The same for a generated gradient of the given size.
Bytes GradientJpeg(unsigned width, unsigned height, const ExifFields& exif = {});

}  // namespace rv::test
