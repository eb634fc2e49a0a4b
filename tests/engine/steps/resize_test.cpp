// Resizing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "engine/steps/step_bitmaps.h"
#include "engine/steps/steps.h"

namespace rv {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
// Unit codes as the settings store them: with kPx the value is the target itself, with kPct it is
// a percentage of the image's size.
constexpr int8_t kPx = 0;
constexpr int8_t kPct = 1;

TEST(TargetSize, Cases) {
  struct Case {
    int32_t value;
    // Wider than the int8_t in the settings, so 255 and -1 are tested as two different unknown
    // units.
    int unit;
    int32_t size;
    int32_t expected;
  };
  // Percent targets are value * size / 100, rounded half away from zero: 50 * 5 / 100 = 2.5 gives
  // 3, and -2.5 gives -3. Negative and zero results are returned as they are, so rejecting them is
  // left to the caller. With kMax for both, the quotient is far beyond int32_t and is clamped to
  // the limit of matching sign.
  const Case cases[] = {
      {800, 0, 4000, 800},     // pixels: the value itself
      {-5, 0, 4000, -5},
      {0, 0, 4000, 0},
      {100000, 0, 10, 100000},
      {50, 1, 1000, 500},      // percent of the size
      {25, 1, 600, 150},
      {33, 1, 100, 33},
      {33, 1, 10, 3},          // 3.3
      {50, 1, 5, 3},           // 2.5: half away from zero
      {50, 1, 3, 2},           // 1.5
      {-50, 1, 5, -3},         // -2.5
      {10, 1, 4, 0},           // 0.4
      {200, 1, 1000, 2000},
      {0, 1, 1000, 0},
      {100000, 1, 4000, 4000000},
      {kMax, 1, kMax, kMax},   // saturates, never overflows
      {kMin, 1, kMax, kMin},
      {kMax, 1, kMin, kMin},
      {800, 2, 4000, 0},       // any other unit
      {800, -1, 4000, 0},
      {800, 255, 4000, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TargetSize(c.value, c.unit, c.size), c.expected)
        << c.value << " unit " << c.unit << " of " << c.size;
  }
}

TEST(ResizeFilter, Table) {
  struct Case {
    int8_t code;
    FREE_IMAGE_FILTER filter;
  };
  // Codes 0 to 5 have their own filter; any tested value outside that range gives bicubic, which
  // is also the filter of code 3.
  const Case cases[] = {
      {0, FILTER_BOX},        {1, FILTER_BILINEAR}, {2, FILTER_BSPLINE},  {3, FILTER_BICUBIC},
      {4, FILTER_CATMULLROM}, {5, FILTER_LANCZOS3}, {6, FILTER_BICUBIC},  {-1, FILTER_BICUBIC},
      {127, FILTER_BICUBIC},
  };
  for (const auto& c : cases) {
    Settings s = test::DefaultSettings();
    s.ImageResizeAlgorithm = c.code;
    EXPECT_EQ(ResizeFilter(s), c.filter) << int{c.code};
  }
  EXPECT_EQ(ResizeFilter(test::DefaultSettings()), FILTER_BICUBIC);  // the default, 3
}

struct ResizeCase {
  const char* name;
  unsigned w, h;                 // the image
  int32_t width;
  int8_t widthUnit;
  int32_t height;
  int8_t heightUnit;
  int8_t keep;
  int8_t type;                   // 0 ALLIMAGES, 1 LARGEIMAGES
  // kUnchanged expects the very same bitmap back, kMissing expects no image at all. The new size
  // is read for kResized alone, so the other rows put 0, 0 there.
  enum { kUnchanged, kResized, kMissing } outcome;
  unsigned newW, newH;           // when resized
};

// Turns a table row into settings with the resize switch on, so the rows need to state only what
// the size rules depend on.
Settings ResizeSettings(const ResizeCase& c) {
  Settings s = test::DefaultSettings();
  s.DoImageResize = 1;
  s.ImageWidth = c.width;
  s.ImageWidthUnit = c.widthUnit;
  s.ImageHeight = c.height;
  s.ImageHeightUnit = c.heightUnit;
  s.KeepAspectRatio = c.keep;
  s.ImageResizeType = c.type;
  s.ImageResizeAlgorithm = 0;  // box: cheapest
  return s;
}

// Shared by the two table tests. A failed ASSERT returns from this function, so the rows after it
// are not run.
void RunResizeCases(const std::vector<ResizeCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 8-bit grey, zero-filled by FreeImage: cheap even at 4000 x 4000.
    Image img(FreeImage_Allocate(static_cast<int>(c.w), static_cast<int>(c.h), 8));
    ASSERT_TRUE(img);
    // The address tells a bitmap that was handed back from one that was rescaled, which the size
    // alone could not do when both sizes are equal.
    FIBITMAP* before = img.get();
    img = ResizeStep(std::move(img), static_cast<int>(c.w), static_cast<int>(c.h), ResizeSettings(c));
    switch (c.outcome) {
      case ResizeCase::kUnchanged:
        EXPECT_EQ(img.get(), before);
        break;
      case ResizeCase::kResized:
        ASSERT_TRUE(img);
        EXPECT_NE(img.get(), before);  // went through FreeImage_Rescale
        EXPECT_EQ(img.Width(), c.newW);
        EXPECT_EQ(img.Height(), c.newH);
        EXPECT_EQ(img.Bpp(), 8u);
        break;
      case ResizeCase::kMissing:
        EXPECT_FALSE(img);
        break;
    }
  }
}

// With a kept ratio the longer side leads and the other is derived. 4000 x 3000 gives 800 * 3000 /
// 4000 = 600 high; 3000 x 4000 gives 600 * 3000 / 4000 = 450 wide. A square follows the width,
// hence 800 x 800 and not 600 x 600.
TEST(ResizeStep, Examples) {
  using R = ResizeCase;
  // LARGEIMAGES skips an image only when both sides are below their targets, so an equal width
  // already resizes. The derived side replaces its target: 1920 * 1000 / 2000 = 960, not 1080.
  RunResizeCases({
      {"800x600 px kept, landscape", 4000, 3000, 800, kPx, 600, kPx, 1, 0, R::kResized, 800, 600},
      {"800x600 px kept, portrait", 3000, 4000, 800, kPx, 600, kPx, 1, 0, R::kResized, 450, 600},
      {"800x600 px kept, square", 4000, 4000, 800, kPx, 600, kPx, 1, 0, R::kResized, 800, 800},
      {"50% x 25% not kept", 1000, 600, 50, kPct, 25, kPct, 0, 0, R::kResized, 500, 150},
      {"width 800 height 0, kept", 1000, 600, 800, kPx, 0, kPx, 1, 0, R::kUnchanged, 0, 0},
      {"width 800 height 0, not kept", 1000, 600, 800, kPx, 0, kPx, 0, 0, R::kUnchanged, 0, 0},
      {"LARGEIMAGES smaller both ways", 1024, 768, 1920, kPx, 1080, kPx, 0, 1, R::kUnchanged, 0, 0},
      {"LARGEIMAGES larger", 2000, 1000, 1920, kPx, 1080, kPx, 0, 1, R::kResized, 1920, 1080},
      {"LARGEIMAGES larger, kept", 2000, 1000, 1920, kPx, 1080, kPx, 1, 1, R::kResized, 1920, 960},
      {"LARGEIMAGES equal width", 1920, 768, 1920, kPx, 1080, kPx, 0, 1, R::kResized, 1920, 1080},
  });
}

// Both targets must be above 0 before the ratio is considered, so a negative height leaves a
// landscape image unchanged although its value would not be used. A zero that appears later, from
// the ratio, is different: 1 * 10 / 1000 rounds to 0 and the image is lost.
TEST(ResizeStep, Rules) {
  using R = ResizeCase;
  // Derived sides round half away from zero: 5 * 1 / 2 = 2.5 gives 3. Among the huge rows the
  // resulting area decides: 100000 x 6 is made, while 100000 px kept from 40 x 30 becomes 100000 x
  // 75000 and gives no image.
  RunResizeCases({
      // Proportional small versions of the examples.
      {"kept, landscape small", 400, 300, 80, kPx, 60, kPx, 1, 0, R::kResized, 80, 60},
      {"kept, portrait small", 300, 400, 80, kPx, 60, kPx, 1, 0, R::kResized, 45, 60},
      {"kept, landscape ignores height", 400, 300, 80, kPx, 7, kPx, 1, 0, R::kResized, 80, 60},
      {"kept, portrait ignores width", 300, 400, 7, kPx, 60, kPx, 1, 0, R::kResized, 45, 60},
      {"kept, half away from zero, landscape", 2, 1, 5, kPx, 1, kPx, 1, 0, R::kResized, 5, 3},
      {"kept, half away from zero, portrait", 1, 2, 1, kPx, 5, kPx, 1, 0, R::kResized, 3, 5},
      {"kept, upscaled", 40, 30, 80, kPx, 1, kPx, 1, 0, R::kResized, 80, 60},
      {"kept, percent", 400, 300, 50, kPct, 10, kPct, 1, 0, R::kResized, 200, 150},
      {"not kept, stretched", 40, 30, 10, kPx, 90, kPx, 0, 0, R::kResized, 10, 90},
      {"same size", 80, 60, 80, kPx, 60, kPx, 1, 0, R::kUnchanged, 0, 0},
      {"same size in percent", 80, 60, 100, kPct, 100, kPct, 0, 0, R::kUnchanged, 0, 0},
      // The equality test is on the targets; a kept ratio giving the same size still rescales.
      {"kept ratio, same result", 80, 60, 80, kPx, 50, kPx, 1, 0, R::kResized, 80, 60},
      {"height 0", 80, 60, 40, kPx, 0, kPx, 0, 0, R::kUnchanged, 0, 0},
      {"width 0", 80, 60, 0, kPx, 30, kPx, 1, 0, R::kUnchanged, 0, 0},
      {"negative width", 80, 60, -5, kPx, 30, kPx, 0, 0, R::kUnchanged, 0, 0},
      {"negative height", 80, 60, 40, kPx, -5, kPx, 1, 0, R::kUnchanged, 0, 0},
      {"negative percent", 80, 60, -50, kPct, 50, kPct, 0, 0, R::kUnchanged, 0, 0},
      {"percent rounding to 0", 8, 6, 1, kPct, 1, kPct, 0, 0, R::kUnchanged, 0, 0},
      {"unknown unit", 80, 60, 40, 2, 30, kPx, 0, 0, R::kUnchanged, 0, 0},
      {"ALLIMAGES enlarges", 40, 30, 80, kPx, 60, kPx, 0, 0, R::kResized, 80, 60},
      {"LARGEIMAGES equal height", 500, 1080, 1920, kPx, 1080, kPx, 0, 1, R::kResized, 1920, 1080},
      {"LARGEIMAGES taller", 100, 2000, 1920, kPx, 1080, kPx, 0, 1, R::kResized, 1920, 1080},
      {"LARGEIMAGES smaller, kept", 40, 30, 80, kPx, 60, kPx, 1, 1, R::kUnchanged, 0, 0},
      {"unknown resize type acts as ALLIMAGES", 40, 30, 80, kPx, 60, kPx, 0, 2, R::kResized, 80, 60},
      // A kept ratio that leaves nothing: FreeImage refuses a size of 0.
      {"kept, height rounds to 0", 1000, 10, 1, kPx, 1, kPx, 1, 0, R::kMissing, 0, 0},
      // Huge values the command line lets through.
      {"width 100000 px, not kept", 8, 6, 100000, kPx, 6, kPx, 0, 0, R::kResized, 100000, 6},
      {"100000 x 100000 px", 8, 6, 100000, kPx, 100000, kPx, 0, 0, R::kMissing, 0, 0},
      {"100000 px kept", 40, 30, 100000, kPx, 1, kPx, 1, 0, R::kMissing, 0, 0},
      {"100000 px kept, portrait", 30, 40, 1, kPx, 100000, kPx, 1, 0, R::kMissing, 0, 0},
      {"int max x int max px", 8, 6, kMax, kPx, kMax, kPx, 0, 0, R::kMissing, 0, 0},
      {"int max percent", 8, 6, kMax, kPct, kMax, kPct, 0, 0, R::kMissing, 0, 0},
      {"int max percent, kept", 8, 6, kMax, kPct, 100, kPct, 1, 0, R::kMissing, 0, 0},
      {"int min", 8, 6, kMin, kPx, kMin, kPx, 0, 0, R::kUnchanged, 0, 0},
  });
}

TEST(ResizeStep, PixelLimitCountsBytes) {
  // 50000 x 30000 = 1.5e9 pixels: under 2^31, but 6 GB at 32 bits and 4.5 GB at 24.
  for (unsigned bpp : {24u, 32u}) {
    Settings s = test::DefaultSettings();
    s.DoImageResize = 1;
    s.ImageWidth = 50000;
    s.ImageHeight = 30000;
    // Both targets are taken as given; the 5 x 3 source has the same proportions, so nothing else
    // about the request is unusual.
    s.KeepAspectRatio = 0;
    Image img = ResizeStep(test::MakeRgb(5, 3, {1, 2, 3}, bpp), 5, 3, s);
    // A limit on the pixel count alone would let both depths through.
    EXPECT_FALSE(img) << bpp;
  }
}

TEST(ResizeStep, OffOrMissingPassesThrough) {
  Settings s = test::DefaultSettings();
  // A usable size is set while the switch is off, so the switch has to be what keeps the image
  // unchanged.
  s.ImageWidth = 10;
  s.ImageHeight = 10;
  s.DoImageResize = 0;
  Image img = test::MakeGrey(40, 30);
  FIBITMAP* before = img.get();
  img = ResizeStep(std::move(img), 40, 30, s);
  EXPECT_EQ(img.get(), before);
  s.DoImageResize = 1;
  // The size arguments are valid here, so only the missing image can stop the step.
  EXPECT_FALSE(ResizeStep(Image(), 40, 30, s));
}

TEST(ResizeStep, UsesTheGivenSizeNotTheBitmaps) {
  // The pipeline passes w and h; the rules read those.
  Settings s = test::DefaultSettings();
  s.DoImageResize = 1;
  s.ImageWidth = 50;
  s.ImageWidthUnit = kPct;
  s.ImageHeight = 50;
  s.ImageHeightUnit = kPct;
  s.KeepAspectRatio = 0;
  // The bitmap is 40 x 30 but the step is told 20 x 10, and 50 percent of that is 10 x 5. Reading
  // the bitmap's own size would give 20 x 15.
  Image img = ResizeStep(test::MakeGrey(40, 30), 20, 10, s);
  ASSERT_TRUE(img);
  EXPECT_EQ(img.Width(), 10u);
  EXPECT_EQ(img.Height(), 5u);
}

TEST(ResizeStep, PassesTheFilterOfTheSetting) {
  // Indexed by the setting's code, so the order has to match the codes 0 to 5 that ResizeFilter
  // maps.
  const FREE_IMAGE_FILTER filters[] = {FILTER_BOX,     FILTER_BILINEAR,   FILTER_BSPLINE,
                                       FILTER_BICUBIC, FILTER_CATMULLROM, FILTER_LANCZOS3};
  Image src = test::MakeNoise(9, 7);
  std::vector<Image> results;
  for (int8_t code = 0; code < 6; ++code) {
    SCOPED_TRACE(int{code});
    Settings s = test::DefaultSettings();
    s.DoImageResize = 1;
    // 9 x 7 to 17 x 12 enlarges by factors that are not whole numbers, and the two sides use
    // different ones.
    s.ImageWidth = 17;
    s.ImageHeight = 12;
    s.KeepAspectRatio = 0;
    s.ImageResizeAlgorithm = code;
    Image expected(FreeImage_Rescale(src.get(), 17, 12, filters[code]));
    Image img = ResizeStep(test::CloneOf(src), 9, 7, s);
    EXPECT_TRUE(test::SamePixels(img, expected));
    // Moved only after the comparison with the reference, since img is empty afterwards.
    results.push_back(std::move(img));
  }
  // Every filter gives its own pixels, so a swapped table entry would show.
  for (std::size_t i = 0; i < results.size(); ++i)
    for (std::size_t j = i + 1; j < results.size(); ++j)
      EXPECT_FALSE(test::SamePixels(results[i], results[j])) << i << " vs " << j;
}

}  // namespace
}  // namespace rv
