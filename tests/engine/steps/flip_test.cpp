// Mirroring.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/steps/step_bitmaps.h"
#include "engine/steps/steps.h"

namespace rv {
namespace {

using test::Rgb;

constexpr Rgb kBlack{0, 0, 0};
// Three different channel values, so a mirror that reversed bytes instead of whole pixels would
// show up as swapped channels.
constexpr Rgb kMark{200, 10, 60};

struct FlipCase {
  const char* name;
  int8_t horizontal;
  int8_t vertical;
  unsigned markX, markY;  // where the mark set at (0, 0) of a 5 x 3 image ends up
};

TEST(FlipStep, MovesAMarkedCorner) {
  // A horizontal flip sends x to 4 - x and a vertical one sends y to 2 - y, so the mark from (0,
  // 0) lands at x = 4, y = 2 or both.
  const FlipCase cases[] = {
      {"none", 0, 0, 0, 0},
      {"horizontal", 1, 0, 4, 0},
      {"vertical", 0, 1, 0, 2},
      {"both", 1, 1, 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image img = test::MakeRgb(5, 3, kBlack);
    test::SetRgb(img, 0, 0, kMark);
    Settings s = test::DefaultSettings();
    s.DoImageFlipHorizontal = c.horizontal;
    s.DoImageFlipVertical = c.vertical;
    FIBITMAP* before = img.get();
    img = FlipStep(std::move(img), s);
    ASSERT_EQ(img.get(), before);  // in place
    EXPECT_EQ(img.Width(), 5u);
    EXPECT_EQ(img.Height(), 3u);
    // Checks all 15 pixels, so a mark left behind at its old place fails as well.
    for (unsigned y = 0; y < 3; ++y)
      for (unsigned x = 0; x < 5; ++x)
        EXPECT_EQ(test::GetRgb(img, x, y), (x == c.markX && y == c.markY) ? kMark : kBlack) << x << "," << y;
  }
}

TEST(FlipStep, BothFlipsEqualARotationBy180) {
  for (unsigned bpp : {8u, 24u}) {
    SCOPED_TRACE(bpp);
    Image img = bpp == 8 ? test::MakeGreyGradient(7, 5) : test::MakeNoise(7, 5);
    // FreeImage_Rotate returns a separate bitmap, so img still holds the original pixels for the
    // flips.
    Image rotated(FreeImage_Rotate(img.get(), 180.0, nullptr));
    ASSERT_TRUE(rotated);
    Settings s = test::DefaultSettings();
    s.DoImageFlipHorizontal = 1;
    s.DoImageFlipVertical = 1;
    img = FlipStep(std::move(img), s);
    EXPECT_TRUE(test::SamePixels(img, rotated));
  }
}

}  // namespace
}  // namespace rv
