#include "engine/load/empty_picture.h"

#include <cstdint>

#include "engine/load/raw_structure.h"

namespace rv {
namespace {

template <typename Pixel, typename Lit>
bool CountLit(FIBITMAP* picture, uint64_t allowed, uint64_t& lit, Lit isLit) {
  const unsigned width = FreeImage_GetWidth(picture), height = FreeImage_GetHeight(picture);
  for (unsigned y = 0; y < height; ++y) {
    const auto* pixel = reinterpret_cast<const Pixel*>(FreeImage_GetScanLine(picture, static_cast<int>(y)));
    for (unsigned x = 0; x < width; ++x)
      if (isLit(pixel[x]) && ++lit > allowed) return false;  // a real picture stops here at once
  }
  return true;
}

}  // namespace

bool NearlyBlack(FIBITMAP* picture, bool* allBlack) {
  if (!picture) return false;
  const uint64_t pixels = uint64_t{FreeImage_GetWidth(picture)} * FreeImage_GetHeight(picture);
  const uint64_t allowed = pixels / kEmptyShare;
  uint64_t lit = 0;
  bool nearly = false;
  if (FreeImage_GetImageType(picture) == FIT_RGB16) {
    nearly = CountLit<FIRGB16>(picture, allowed, lit, [](const FIRGB16& p) { return p.red | p.green | p.blue; });
  } else if (FreeImage_GetImageType(picture) == FIT_BITMAP && FreeImage_GetBPP(picture) == 24) {
    struct Rgb {
      BYTE b[3];
    };
    nearly = CountLit<Rgb>(picture, allowed, lit, [](const Rgb& p) { return p.b[0] | p.b[1] | p.b[2]; });
  }
  if (allBlack) *allBlack = nearly && lit == 0;
  return nearly;
}

bool IsEmptyRawPicture(FIBITMAP* picture, const std::string& path) {
  bool allBlack = false;
  if (!NearlyBlack(picture, &allBlack)) return false;
  if (allBlack) return true;
  // Only a DNG says for sure which directory holds the RAW data (a CR2's first one is a JPEG).
  const TiffFacts facts = ReadTiffFacts(path);
  if (!facts.dng) return false;
  const TiffImage* main = nullptr;
  for (const TiffImage& image : facts.images)
    if (image.subFileType == 0 && (!main || image.bytes > main->bytes)) main = &image;
  return main && main->bytes < main->width * main->height / kStubRatio;
}

}  // namespace rv
