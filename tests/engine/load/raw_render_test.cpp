// The 24-bit rendering: the white point from the picture, the display curve, FIXED.
#include "engine/load/raw_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/dng_writer.h"
#include "support/exif_probe.h"
#include "support/files.h"

namespace rv {
namespace {

// A 48-bit image of `count` pixels: each (level, share) pair fills that share of the
// pixels with level in red; green and blue stay at a tenth of it.
Image LinearImage(unsigned count, const std::vector<std::pair<uint16_t, unsigned>>& levels) {
  // One row of 16-bit RGB, so a single scan line pointer reaches all the pixels.
  Image image(FreeImage_AllocateT(FIT_RGB16, static_cast<int>(count), 1));
  auto* pixel = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(image.get(), 0));
  unsigned at = 0;
  for (const auto& [level, pixels] : levels) {
    // `at` runs on from one pair to the next, and its check against count keeps shares that add up
    // to too much from writing past the row.
    for (unsigned i = 0; i < pixels && at < count; ++i, ++at) {
      pixel[at].red = level;
      pixel[at].green = pixel[at].blue = level / 10;
    }
  }
  return image;
}

// The shares in levels are pixel counts that should add up to 1000; white is the expected level on
// the 16-bit scale.
struct WhiteCase {
  const char* name;
  std::vector<std::pair<uint16_t, unsigned>> levels;  // of 1000 pixels
  uint32_t white;
};

void PrintTo(const WhiteCase& c, std::ostream* os) { *os << c.name; }

class AutoWhiteLevelTest : public ::testing::TestWithParam<WhiteCase> {};

TEST_P(AutoWhiteLevelTest, TopOnePercentOfTheBrightestChannelClips) {
  const WhiteCase& c = GetParam();
  const Image image = LinearImage(1000, c.levels);
  EXPECT_EQ(AutoWhiteLevel(image.get()), c.white);
}

// A level is rounded down to its bin of eight: 40007 / 8 gives bin 5000, hence 40000, and 26214
// gives 3276 * 8 = 26208. Ten bright pixels are exactly 1%, not more, so white falls through to
// 1000. A black picture ends at 256 instead of 0, which keeps white usable as a divisor.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoWhiteLevelTest,
    ::testing::Values(
        // More than 1% (10 of 1000) above a level puts white at their bin.
        WhiteCase{"ElevenBrightPixelsSetWhite", {{1000, 989}, {40000, 11}}, 40000},
        WhiteCase{"TenBrightPixelsMayClip", {{1000, 990}, {40000, 10}}, 1000},
        WhiteCase{"BinsAreEightLevelsWide", {{1000, 989}, {40007, 11}}, 40000},
        WhiteCase{"UniformScene", {{26214, 1000}}, 26208},
        WhiteCase{"BlackSceneKeepsTheLowestBin", {{0, 1000}}, 256},
        WhiteCase{"FullScale", {{65535, 1000}}, 65528}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoWhiteLevel, TheBrightestChannelDecides) {
  Image image = LinearImage(1000, {{1000, 1000}});
  auto* pixel = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(image.get(), 0));
  // Blue starts at 100, a tenth of red, and is raised above it. 30000 is a multiple of eight, so
  // the bin returns it unchanged.
  for (unsigned i = 0; i < 1000; ++i) pixel[i].blue = 30000;
  EXPECT_EQ(AutoWhiteLevel(image.get()), 30000u);
  // A 24-bit image is not measured and gets 65536, the value for full scale, one above the largest
  // 16-bit level.
  const Image rgb(FreeImage_Allocate(10, 10, 24));
  EXPECT_EQ(AutoWhiteLevel(rgb.get()), 65536u) << "only 48-bit images have a white point";
}

TEST(BuildDisplayCurve, Bt709WithWhiteAtTheGivenLevel) {
  // The table has an entry for each 16-bit level, so it is kept on the heap and not on the stack.
  auto curve = std::make_unique<DisplayCurve>();
  BuildDisplayCurve(32768, *curve);
  EXPECT_EQ((*curve)[0], 0);
  EXPECT_EQ((*curve)[32767], 255);
  EXPECT_EQ((*curve)[32768], 255);
  // Levels above white stay at 255; they must not wrap round to dark values. The toe check after
  // this works out as 256 * 4.5 * 328 / 32768 = 11.53, cut to 11.
  EXPECT_EQ((*curve)[65535], 255);
  // The toe: 4.5 times the level up to about 1.8% of white.
  EXPECT_EQ((*curve)[328], static_cast<uint8_t>(256 * 4.5 * 328 / 32768));
  // Mid grey (18%) of BT.709: 1.099 * 0.18^0.45 - 0.099 = 0.409.
  EXPECT_NEAR((*curve)[5898], 0.409 * 256, 1.0);
  // The curve may stay level but must not fall anywhere, or a brighter pixel would come out darker
  // than its neighbour.
  EXPECT_TRUE(std::is_sorted(curve->begin(), curve->end()));
}

struct SceneCase {
  const char* name;
  double red, green, blue;  // fractions of the white level, flat scene
  double whitePoint;        // expected, of full scale
  // A bound of 0 makes the check on red pass for any value, for scenes where red is not the
  // brightest channel.
  int redAuto;              // the red value of the AUTO rendering, at least
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class RenderRaw24Test : public ::testing::TestWithParam<SceneCase> {};

// FreeImage counts y from the bottom row. The pixel starts as zero, so a failed read gives 0.
uint8_t RedAt(const Image& image, unsigned x, unsigned y) {
  RGBQUAD pixel{};
  FreeImage_GetPixelColor(image.get(), x, y, &pixel);
  return pixel.rgbRed;
}

TEST_P(RenderRaw24Test, BrightestChannelReachesWhite) {
  const SceneCase& c = GetParam();
  test::ScratchDir dir;
  test::DngOptions options;
  options.width = 96, options.height = 64;
  options.ramp = false;
  options.red = c.red, options.green = c.green, options.blue = c.blue;
  ASSERT_TRUE(test::WriteDng(dir / "scene.dng", options));
  Settings s = test::CommandLineSettings();
  const RawRendering rendering = RenderRaw24(dir / "scene.dng", s);
  ASSERT_TRUE(rendering.image);
  EXPECT_EQ(rendering.image.Bpp(), 24u);
  EXPECT_NEAR(rendering.whitePoint, c.whitePoint, 0.02);
  EXPECT_GE(RedAt(rendering.image, 48, 32), c.redAuto);

  // The same settings with only the brightness changed, so a difference between the two renderings
  // comes from the white point alone.
  s.RawBrightness = kRawBrightnessFixed;
  const RawRendering fixed = RenderRaw24(dir / "scene.dng", s);
  ASSERT_TRUE(fixed.image);
  // Compared exactly, unlike the measured white point above, because FIXED takes full scale and
  // measures nothing.
  EXPECT_EQ(fixed.whitePoint, 1.0);
  EXPECT_LT(RedAt(fixed.image, 48, 32), RedAt(rendering.image, 48, 32) - 40) << "FIXED keeps full scale as white";
}

// By the BT.709 curve, red at 0.10 comes out near 180 with white at 0.20 and near 74 with white at
// full scale; red at 0.40 gives 255 against about 160. Both gaps leave ample room above the 40 the
// test asks for.
INSTANTIATE_TEST_SUITE_P(
    Scenes, RenderRaw24Test,
    ::testing::Values(SceneCase{"RedAtFortyPercent", 0.40, 0.30, 0.20, 0.40, 250},
                      SceneCase{"GreenAtTwentyPercent", 0.10, 0.20, 0.15, 0.20, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderRaw24, FixedIsFreeImagesOwnDecodeByteForByte) {
  test::ScratchDir dir;
  test::DngOptions options;
  // A turned picture, so the comparison of sizes and bytes covers the orientation too.
  options.orientation = 6;
  ASSERT_TRUE(test::WriteDng(dir / "scene.dng", options));
  Settings s = test::CommandLineSettings();
  s.RawBrightness = kRawBrightnessFixed;
  const RawRendering fixed = RenderRaw24(dir / "scene.dng", s);
  const Image own(FreeImage_Load(FIF_RAW, (dir / "scene.dng").c_str(), RAW_DISPLAY));
  ASSERT_TRUE(fixed.image && own);
  ASSERT_EQ(fixed.image.Width(), own.Width());
  ASSERT_EQ(fixed.image.Height(), own.Height());
  // Compared row by row over 3 * width bytes, because FreeImage pads scan lines to a multiple of
  // four bytes and the padding is no part of the picture.
  for (unsigned y = 0; y < own.Height(); ++y)
    ASSERT_EQ(0, std::memcmp(FreeImage_GetScanLine(fixed.image.get(), y), FreeImage_GetScanLine(own.get(), y),
                             3 * own.Width()))
        << "row " << y;
}

TEST(RenderRaw24, TheCurveAtFullScaleIsTheOneOfFreeImagesDecode) {
  // White at full scale is what FreeImage's 24-bit decode does: the two must agree.
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteDng(dir / "scene.dng", {}));
  const std::string path = dir / "scene.dng";
  // RAW_DEFAULT gives the linear 48-bit picture, RAW_DISPLAY the 24-bit one with FreeImage's own
  // curve. Mapping the first must lead to the second.
  const Image linear(FreeImage_Load(FIF_RAW, path.c_str(), RAW_DEFAULT));
  const Image own(FreeImage_Load(FIF_RAW, path.c_str(), RAW_DISPLAY));
  ASSERT_TRUE(linear && own);
  auto curve = std::make_unique<DisplayCurve>();
  BuildDisplayCurve(65536, *curve);
  const Image mapped = MapToDisplay(linear.get(), *curve);
  ASSERT_TRUE(mapped);
  int worst = 0;
  for (unsigned y = 0; y < own.Height(); ++y) {
    const BYTE* a = FreeImage_GetScanLine(mapped.get(), y);
    const BYTE* b = FreeImage_GetScanLine(own.get(), y);
    for (unsigned i = 0; i < 3 * own.Width(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  }
  // One step of 255 is allowed, as the two ways may round differently.
  EXPECT_LE(worst, 1);
}

// A 48-bit image of varied rows, tall enough to be split into bands of rows.
Image VariedImage(unsigned width, unsigned height) {
  // The pixels depend on nothing but x and y, so two calls with the same size give equal images.
  // The look tests rely on this to keep an untouched twin of the image they change.
  Image image(FreeImage_AllocateT(FIT_RGB16, static_cast<int>(width), static_cast<int>(height)));
  for (unsigned y = 0; y < height; ++y) {
    auto* pixel = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(image.get(), y));
    for (unsigned x = 0; x < width; ++x) {
      // The product wraps at 32 bits, which is defined for unsigned numbers, and the shift keeps
      // the upper half, so neighbouring pixels differ widely.
      pixel[x].red = static_cast<WORD>((x * 2654435761u + y * 40503u) >> 16);
      pixel[x].green = static_cast<WORD>(y * 97 + x);
      pixel[x].blue = static_cast<WORD>(x * y);
    }
  }
  return image;
}

// Copies the pixels of a 24-bit image without the row padding, so that two images can be compared
// as plain vectors.
std::vector<BYTE> Bytes24(const Image& image) {
  std::vector<BYTE> bytes;
  for (unsigned y = 0; y < image.Height(); ++y) {
    const BYTE* line = FreeImage_GetScanLine(image.get(), y);
    bytes.insert(bytes.end(), line, line + 3 * image.Width());
  }
  return bytes;
}

// Sets the thread count for one scope and puts the earlier value back at its end. The environment
// belongs to the whole process, so without the restore the setting would reach later tests.
class ThreadBudget {
 public:
  explicit ThreadBudget(const char* threads) {
    // Copied into a string before setenv runs, since setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv("OMP_NUM_THREADS")) old_ = old;
    setenv("OMP_NUM_THREADS", threads, 1);
  }
  ~ThreadBudget() { old_.empty() ? unsetenv("OMP_NUM_THREADS") : setenv("OMP_NUM_THREADS", old_.c_str(), 1); }

 private:
  std::string old_;
};

TEST(RenderRaw24, BandsOfRowsGiveTheOneThreadResult) {
  // 1000 rows do not divide evenly by 7 (142 each, 6 left over), so a split that loses the
  // remainder would show. The width of 37 gives rows of 111 bytes, which need padding.
  const Image image = VariedImage(37, 1000);
  auto curve = std::make_unique<DisplayCurve>();
  BuildDisplayCurve(40000, *curve);
  uint32_t white[2];
  std::vector<BYTE> mapped[2];
  for (int i = 0; i < 2; ++i) {
    // Lives for one pass of the loop, so the second pass sets its count after the first has been
    // undone.
    const ThreadBudget budget(i == 0 ? "1" : "7");
    white[i] = AutoWhiteLevel(image.get());
    mapped[i] = Bytes24(MapToDisplay(image.get(), *curve));
  }
  EXPECT_EQ(white[0], white[1]);
  EXPECT_EQ(mapped[0], mapped[1]);
}

// Swaps red and blue and halves them; with its own table, 16 bits go to 8 by the high byte.
class SwapLook : public LinearLook {
 public:
  explicit SwapLook(bool ownCurve) {
    // Without a table of its own EightBitCurve returns null, and the mapping then uses the display
    // curve it was given.
    if (!ownCurve) return;
    curve_ = std::make_unique<DisplayCurve>();
    for (unsigned v = 0; v < curve_->size(); ++v) (*curve_)[v] = static_cast<uint8_t>(v >> 8);
  }
  // Touches nothing but the row it is handed and no member, so several threads can run it on
  // different rows at once.
  void TransformRow(FIRGB16* row, unsigned count) const override {
    for (unsigned x = 0; x < count; ++x) {
      // Running twice on a row would put red and blue back in place at a quarter of their value,
      // so the tests notice a repeated row as well as a skipped one.
      std::swap(row[x].red, row[x].blue);
      row[x].red /= 2, row[x].blue /= 2;
    }
  }
  // The look keeps ownership; the pointer holds only as long as the look does.
  const DisplayCurve* EightBitCurve() const override { return curve_.get(); }

 private:
  std::unique_ptr<DisplayCurve> curve_;
};

TEST(RenderRaw24, ALookRunsOnEachRowBeforeTheEightBitTable) {
  const ThreadBudget budget("4");
  auto curve = std::make_unique<DisplayCurve>();
  BuildDisplayCurve(30000, *curve);
  for (const bool ownCurve : {false, true}) {
    SCOPED_TRACE(ownCurve ? "the look's table" : "the display curve");
    const SwapLook look(ownCurve);
    // Equal twins: the look works on `changed`, while the expected values are taken from `source`,
    // which no look has seen.
    const Image source = VariedImage(21, 300), changed = VariedImage(21, 300);
    const Image viaLook = MapToDisplay(changed.get(), *curve, &look);
    for (unsigned y = 0; y < source.Height(); ++y) {
      const auto* in = reinterpret_cast<const FIRGB16*>(FreeImage_GetScanLine(source.get(), y));
      const BYTE* out = FreeImage_GetScanLine(viaLook.get(), y);
      for (unsigned x = 0; x < source.Width(); ++x, out += 3) {
        const DisplayCurve& table = ownCurve ? *look.EightBitCurve() : *curve;
        // The halved 16-bit value is the index into the table. Halving after the lookup would give
        // another result on the curved table, so this pins the order of the steps.
        ASSERT_EQ(out[FI_RGBA_RED], table[in[x].blue / 2]) << x << "," << y;
        ASSERT_EQ(out[FI_RGBA_GREEN], table[in[x].green]) << x << "," << y;
        ASSERT_EQ(out[FI_RGBA_BLUE], table[in[x].red / 2]) << x << "," << y;
      }
    }
  }
  // On its own, for output that keeps 16 bits: every row once.
  const Image source = VariedImage(21, 300), changed = VariedImage(21, 300);
  // The image is changed in place and stays at 16 bits, so the results are compared directly, with
  // no table between.
  ApplyLook(changed.get(), SwapLook(false));
  for (unsigned y = 0; y < source.Height(); ++y) {
    const auto* in = reinterpret_cast<const FIRGB16*>(FreeImage_GetScanLine(source.get(), y));
    const auto* out = reinterpret_cast<const FIRGB16*>(FreeImage_GetScanLine(changed.get(), y));
    for (unsigned x = 0; x < source.Width(); ++x)
      ASSERT_TRUE(out[x].red == in[x].blue / 2 && out[x].green == in[x].green && out[x].blue == in[x].red / 2)
          << x << "," << y;
  }
}

TEST(RenderRaw24, TheChosenLookSeesTheLinearDecodeAndItsWhite) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteDng(dir / "scene.dng", {}));
  const Settings s = test::CommandLineSettings();
  const RawRendering neutral = RenderRaw24(dir / "scene.dng", s);
  uint32_t seenWhite = 0;
  unsigned seenWidth = 0;
  // The callback stores what it is shown in the variables above and returns no look, which must
  // leave the rendering as it is without a callback.
  const RawRendering none = RenderRaw24(dir / "scene.dng", s, [&](FIBITMAP* linear, uint32_t white) {
    seenWhite = white, seenWidth = FreeImage_GetWidth(linear);
    return std::unique_ptr<LinearLook>();
  });
  ASSERT_TRUE(neutral.image && none.image);
  // whitePoint is the white level as a fraction of 65536: a level of 40000 would be 0.6103515625,
  // which multiplies back exactly.
  EXPECT_EQ(seenWhite, static_cast<uint32_t>(neutral.whitePoint * 65536));
  EXPECT_EQ(seenWidth, neutral.image.Width());
  EXPECT_EQ(Bytes24(none.image), Bytes24(neutral.image)) << "no look: the neutral rendering";
  const RawRendering swapped = RenderRaw24(dir / "scene.dng", s, [](FIBITMAP*, uint32_t) {
    return std::unique_ptr<LinearLook>(std::make_unique<SwapLook>(true));
  });
  ASSERT_TRUE(swapped.image);
  // Shows only that the returned look is put to use; the exact pixel values are checked in the row
  // test above.
  EXPECT_NE(Bytes24(swapped.image), Bytes24(neutral.image));
}

TEST(RenderRaw24, NotARawFileGivesNothing) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteTextFile(dir / "notes.nef", "not a picture"));
  const Settings s = test::CommandLineSettings();
  // A file with the wrong content and a missing file end alike, in an empty image and no
  // exception.
  EXPECT_FALSE(RenderRaw24(dir / "notes.nef", s).image);
  EXPECT_FALSE(RenderRaw24(dir / "missing.nef", s).image);
}

}  // namespace
}  // namespace rv
