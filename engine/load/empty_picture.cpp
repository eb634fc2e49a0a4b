/*
 * Recognises a RAW decode without a picture by two tests: every pixel is black, or a DNG's main
 * image has too few data bytes. The file's structure is read only when the pixel test has not
 * already settled it.
 */
#include "engine/load/empty_picture.h"

#include <cstdint>

namespace rv {
namespace {

template <typename Pixel, typename Lit>
bool NoneLit(FIBITMAP* picture, Lit isLit) {
  const unsigned width = FreeImage_GetWidth(picture), height = FreeImage_GetHeight(picture);
  for (unsigned y = 0; y < height; ++y) {
    const auto* pixel = reinterpret_cast<const Pixel*>(FreeImage_GetScanLine(picture, static_cast<int>(y)));
    for (unsigned x = 0; x < width; ++x)
      if (isLit(pixel[x])) return false;  // a real picture stops here at once
  }
  return true;
}

constexpr uint32_t kUncompressed = 1, kLosslessJpeg = 7;

}  // namespace

bool AllBlack(FIBITMAP* picture) {
  if (!picture) return false;
  if (FreeImage_GetImageType(picture) == FIT_RGB16)
    return NoneLit<FIRGB16>(picture, [](const FIRGB16& p) { return p.red | p.green | p.blue; });
  if (FreeImage_GetImageType(picture) == FIT_BITMAP && FreeImage_GetBPP(picture) == 24) {
    // Three bytes wide, so pixel[x] steps by one 24-bit pixel; the channel order does not matter
    // here.
    struct Rgb {
      BYTE b[3];
    };
    return NoneLit<Rgb>(picture, [](const Rgb& p) { return p.b[0] | p.b[1] | p.b[2]; });
  }
  // Other pixel types are not examined and never count as black.
  return false;
}

bool RawDataIsStub(const TiffFacts& facts) {
  // Only a DNG says for sure which directory holds the RAW data (a CR2's first one is a JPEG).
  if (!facts.dng) return false;
  const TiffImage* main = nullptr;
  // Picks the largest image with subFileType 0; on a tie the first stays.
  for (const TiffImage& image : facts.images)
    if (image.subFileType == 0 && (!main || image.width * image.height > main->width * main->height)) main = &image;
  if (!main || main->bytes == 0) return false;
  const uint64_t pixels = main->width * main->height;
  // For 6000 x 4000 pixels the least is 24,000,000 bytes uncompressed and 3,000,000 as lossless
  // JPEG. Other codings get 0, which no byte count is below.
  const uint64_t least = main->compression == kUncompressed ? pixels : main->compression == kLosslessJpeg ? pixels / 8 : 0;
  return main->bytes < least;
}

bool IsEmptyRawPicture(FIBITMAP* picture, const std::string& path) {
  return AllBlack(picture) || RawDataIsStub(ReadTiffFacts(path));
}

}  // namespace rv
