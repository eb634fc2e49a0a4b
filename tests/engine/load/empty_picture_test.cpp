// When a RAW decode has no picture behind it.
#include "engine/load/empty_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/image.h"

namespace rv {
namespace {

TEST(EmptyRawPicture, StubsByTheLeastEachCodingNeeds) {
  const auto dng = [](uint32_t compression, uint64_t bytes, bool isDng = true) {
    TiffFacts facts;
    facts.dng = isDng;
    // The preview's 20 bytes are far below a bit a pixel (256 x 192 / 8 = 6144), so the rows
    // expecting false also show that a tiny preview does not make the file a stub.
    facts.images = {{256, 192, 7, 1, 20}, {4000, 3000, compression, 0, bytes}};  // a preview, the RAW data
    return facts;
  };
  // The RAW image has 12,000,000 pixels. Uncompressed, 6,000,000 bytes are too few; as lossless
  // JPEG, 1,500,000 are enough and 22 are not. Deflate can pack an even frame very small, so 22
  // bytes pass there.
  const struct {
    const char* name;
    TiffFacts facts;
    bool stub;
  } cases[] = {
      {"uncompressed, whole", dng(1, 4000 * 3000 * 2), false},
      {"uncompressed, short", dng(1, 4000 * 3000 / 2), true},
      {"lossless JPEG of 22 bytes", dng(7, 22), true},
      {"lossless JPEG at a bit a pixel", dng(7, 4000 * 3000 / 8), false},
      {"deflate of a flat frame", dng(8, 22), false},
      {"no DNG", dng(7, 22, false), false},
  };
  for (const auto& c : cases) EXPECT_EQ(RawDataIsStub(c.facts), c.stub) << c.name;
}

TEST(EmptyRawPicture, AllBlackTillOnePixelIsLit) {
  Image linear(FreeImage_AllocateT(FIT_RGB16, 40, 30));
  Image display(FreeImage_Allocate(40, 30, 24));
  ASSERT_TRUE(linear && display);
  for (Image* image : {&linear, &display}) {
    for (unsigned y = 0; y < 30; ++y) std::fill_n(FreeImage_GetScanLine(image->get(), y), FreeImage_GetPitch(image->get()), 0);
    EXPECT_TRUE(AllBlack(image->get()));
  }
  // The smallest possible value in the last pixel of the last scan line: a check that stops early
  // or applies a threshold would miss it.
  reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(linear.get(), 29))[39].blue = 1;
  FreeImage_GetScanLine(display.get(), 29)[39 * 3] = 1;
  EXPECT_FALSE(AllBlack(linear.get()));
  EXPECT_FALSE(AllBlack(display.get()));
}

}  // namespace
}  // namespace rv
