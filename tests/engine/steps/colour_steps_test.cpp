// Tone mapping, colour adjustment, greyscale, threshold and dithering.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/steps/step_bitmaps.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include "engine/steps/steps.h"

namespace rv {
namespace {

using test::Rgb;

// ---------------------------------------------------------------- tone mapping

TEST(ToneMapStep, OnlyForRawLoadAs48) {
  // Each row pairs two settings with the outcome; mapped picks which of the two sets of checks at
  // the end of the loop applies.
  struct Case {
    int32_t loadAs;
    int32_t toneMapping;
    bool mapped;  // a new 24-bit image; otherwise the 48-bit one unchanged
  };
  // The rows expect a mapped image where the load code is 4 or 5 and the tone mapping code is one
  // of 1 to 4. Outside those ranges, including negative codes and 1000, the image has to come back
  // untouched rather than fall to a default operator.
  const Case cases[] = {
      {0, 2, false},  // the defaults: no tone mapping
      {1, 1, false},  {2, 3, false}, {3, 2, false},  // "24" with AL
      {6, 2, false},  {-1, 2, false},
      {5, 0, false},  // "48" with NONE
      {4, 0, false},
      {5, 1, true},   // LINEAR
      {4, 2, true},   {5, 2, true},  // AL
      {4, 3, true},   {5, 3, true},  // DRR
      {4, 4, true},   {5, 4, true},  // GD
      {5, 5, false},  {5, -1, false}, {4, 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "load as " << c.loadAs << ", tone mapping " << c.toneMapping);
    // FreeImage_TmoFattal02 needs 32 pixels each way.
    Image img = test::MakeHdr16(32, 32);
    // Taken before the step because the step receives the image by move; afterwards there would be
    // nothing left to compare the pixels with.
    Image copy = test::CloneOf(img);
    Settings s = test::DefaultSettings();
    s.RawLoadAs = c.loadAs;
    s.RawToneMapping = c.toneMapping;
    // Kept purely as an address to compare. It must not be dereferenced after the step, since the
    // bitmap behind it may have been replaced.
    FIBITMAP* before = img.get();
    img = ToneMapStep(std::move(img), s);
    ASSERT_TRUE(img);
    if (c.mapped) {
      EXPECT_NE(img.get(), before);
      EXPECT_EQ(img.Bpp(), 24u);
      EXPECT_EQ(FreeImage_GetImageType(img.get()), FIT_BITMAP);
      EXPECT_EQ(img.Width(), 32u);
      EXPECT_EQ(img.Height(), 32u);
    } else {
      // The address shows that no new bitmap was made and the pixel comparison shows that the old
      // one was not altered in place; either check alone would miss the other case.
      EXPECT_EQ(img.get(), before);
      EXPECT_EQ(img.Bpp(), 48u);
      EXPECT_TRUE(test::SamePixels(img, copy));
    }
  }
}

// Compares the step with direct FreeImage calls that use literal arguments, so a changed argument
// inside the step shows up as a pixel difference.
TEST(ToneMapStep, EachOperatorWithItsArguments) {
  Image src = test::MakeHdr16(40, 32);
  struct Case {
    int32_t code;
    // Borrowed pointer: the Image objects declared before the table own the bitmaps and have to
    // outlive it.
    FIBITMAP* expected;
  };
  // Code 1 is compared with a plain conversion to 24 bits, not with a tone mapping operator. These
  // FreeImage calls return new bitmaps and leave src as it is, so one source serves all four
  // references.
  Image linear(FreeImage_ConvertTo24Bits(src.get()));
  Image drago(FreeImage_TmoDrago03(src.get(), 2.2, 0.0));
  Image reinhard(FreeImage_TmoReinhard05(src.get(), 0.0, 0.0));
  Image fattal(FreeImage_TmoFattal02(src.get(), 0.5, 0.85));
  const Case cases[] = {{1, linear.get()}, {2, drago.get()}, {3, reinhard.get()}, {4, fattal.get()}};
  std::vector<Image> results;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Ends the test if FreeImage produced no reference, so that the pixel comparison never runs
    // against a null bitmap.
    ASSERT_NE(c.expected, nullptr);
    Settings s = test::DefaultSettings();
    s.RawLoadAs = 5;
    s.RawToneMapping = c.code;
    Image img = ToneMapStep(test::CloneOf(src), s);
    EXPECT_TRUE(test::SamePixels(img, c.expected));
    results.push_back(std::move(img));
  }
  // Compares each of the six pairs of the four results once. If two operators gave equal pixels on
  // this source, swapping their codes in the step would pass the checks in the loop above.
  for (std::size_t i = 0; i < results.size(); ++i)
    for (std::size_t j = i + 1; j < results.size(); ++j)
      EXPECT_FALSE(test::SamePixels(results[i], results[j])) << i << " vs " << j;
}

TEST(ToneMapStep, AFailedOperatorLeavesNoImage) {
  // FreeImage_TmoFattal02 refuses an image under 32 pixels in either direction;
  // the step then has no image, and the file fails at saving.
  Settings s = test::DefaultSettings();
  // Code 4 for both settings selects the Fattal operator, one of the mapped pairs in the first
  // test's table.
  s.RawLoadAs = 4;
  s.RawToneMapping = 4;
  // One pixel short in width while the height of 40 is enough, so a single short side has to be
  // sufficient for the refusal.
  Image small = test::MakeHdr16(31, 40);
  {
#if defined(__SANITIZE_ADDRESS__)
    // FreeImage itself leaks its intermediate bitmaps on this refusal (about 10 KB).
    __lsan::ScopedDisabler freeImageLeaks;
#endif
    // Stays inside the block so that, in address sanitizer builds, leak reporting is suspended for
    // this call and active again for the next one.
    EXPECT_FALSE(ToneMapStep(std::move(small), s));
  }
  // The same settings with one more column succeed, which pins the refusal above on the size and
  // not on the settings.
  EXPECT_TRUE(ToneMapStep(test::MakeHdr16(32, 40), s));
}

// ---------------------------------------------------------------- colour adjustment

Settings Adjust(int32_t brightness, int32_t contrast, float gamma, int8_t invert) {
  // Colour correction is switched on here, so a caller states only the four values. The neutral
  // ones are 0, 0, 1.0f and 0; a test changes one of them to see its effect alone.
  Settings s = test::DefaultSettings();
  s.DoImageColorCorrection = 1;
  s.ImageBrightness = brightness;
  s.ImageContrast = contrast;
  s.ImageGamma = gamma;
  s.ImageInvert = invert;
  return s;
}

TEST(AdjustColorsStep, InvertOnlyWithColourCorrection) {
  Image img = test::MakeRgb(3, 2, {10, 20, 30});
  Settings s = Adjust(0, 0, 1.0f, 1);
  // Adjust has switched the correction on, so it is switched off again while ImageInvert stays 1.
  // The inversion flag by itself must not touch the image.
  s.DoImageColorCorrection = 0;
  FIBITMAP* before = img.get();
  img = AdjustColorsStep(std::move(img), s);
  EXPECT_EQ(img.get(), before);
  EXPECT_EQ(test::GetRgb(img, 1, 1), (Rgb{10, 20, 30}));

  s.DoImageColorCorrection = 1;
  img = AdjustColorsStep(std::move(img), s);
  EXPECT_EQ(img.get(), before);  // in place
  // Each channel becomes 255 minus its value: 255 - 10 = 245, 255 - 20 = 235, 255 - 30 = 225.
  EXPECT_EQ(test::GetRgb(img, 1, 1), (Rgb{245, 235, 225}));
}

TEST(AdjustColorsStep, FortyEightBitsAreReducedToTwentyFourFirst) {
  // The samples are multiples of 257, so the reduction is exact whether it drops the low byte or
  // scales: 65535 = 255 * 257 and 32896 = 128 * 257. The expected values therefore do not depend
  // on rounding.
  Image img = test::MakeRgb16(4, 3, FIRGB16{65535, 0, 32896});
  img = AdjustColorsStep(std::move(img), Adjust(0, 0, 1.0f, 1));
  ASSERT_TRUE(img);
  EXPECT_EQ(img.Bpp(), 24u);
  EXPECT_EQ(FreeImage_GetImageType(img.get()), FIT_BITMAP);
  EXPECT_EQ(test::GetRgb(img, 2, 1), (Rgb{0, 255, 127}));  // (255, 0, 128) inverted
}

TEST(AdjustColorsStep, BitDepths) {
  struct Case {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to. Each call builds a
    // fresh image, so no row sees pixels left by another.
    Image (*make)();
    unsigned bpp;   // after the step
    bool changed;   // FreeImage adjusted the pixels
  };
  // Depths below 8 and the 48-bit image end up at 24 bits, while 8, 16, 24 and 32 bits keep their
  // depth. The inversion used by the loop alters every pixel value, so an adjusted image cannot
  // equal its copy by chance.
  const Case cases[] = {
      {"1-bit", [] { return Image(FreeImage_Allocate(4, 3, 1)); }, 24, true},
      {"4-bit", [] { return Image(FreeImage_Allocate(4, 3, 4)); }, 24, true},
      {"8-bit", [] { return test::MakeGrey(4, 3, 10); }, 8, true},
      // 16 bits are in range but FreeImage refuses them: unchanged.
      {"16-bit", [] { return Image(FreeImage_Allocate(4, 3, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK)); }, 16, false},
      {"24-bit", [] { return test::MakeRgb(4, 3, {10, 20, 30}); }, 24, true},
      {"32-bit", [] { return test::MakeRgb(4, 3, {10, 20, 30}, 32); }, 32, true},
      {"48-bit", [] { return test::MakeRgb16(4, 3, FIRGB16{1000, 2000, 3000}); }, 24, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image img = c.make();
    Image copy = test::CloneOf(img);
    img = AdjustColorsStep(std::move(img), Adjust(0, 0, 1.0f, 1));
    ASSERT_TRUE(img);
    EXPECT_EQ(img.Bpp(), c.bpp);
    // Pixels are compared only where the depth stayed the same. For the 1-bit, 4-bit and 48-bit
    // rows the changed field is therefore not read, and the depth check has to suffice.
    if (img.Bpp() == copy.Bpp()) {
      EXPECT_EQ(test::SamePixels(img, copy), !c.changed);
    }
  }
}

TEST(AdjustColorsStep, ArgumentsReachFreeImage) {
  struct Case {
    int32_t brightness, contrast;
    float gamma;
    int8_t invert;
  };
  // The first three rows move one argument away from neutral each, so a dropped one is noticed;
  // the last two combine unequal values, so that swapped brightness and contrast give other
  // pixels.
  const Case cases[] = {
      {20, 0, 1.0f, 0}, {0, 10, 1.0f, 0}, {0, 0, 1.5f, 0}, {-30, 40, 0.5f, 1}, {20, 10, 1.5f, 1},
  };
  for (const auto& c : cases) {
    // The braces widen the int8_t to int; streamed as it is, it would print as a character.
    SCOPED_TRACE(testing::Message() << c.brightness << " " << c.contrast << " " << c.gamma << " " << int{c.invert});
    Image src = test::MakeNoise(8, 8);
    Image expected = test::CloneOf(src);
    // FreeImage_AdjustColors works in place, so it gets its own clone and src stays available for
    // the step and for the last comparison. It returns FALSE when it has adjusted nothing.
    ASSERT_TRUE(FreeImage_AdjustColors(expected.get(), c.brightness, c.contrast, c.gamma, c.invert));
    Image img = AdjustColorsStep(test::CloneOf(src), Adjust(c.brightness, c.contrast, c.gamma, c.invert));
    EXPECT_TRUE(test::SamePixels(img, expected));
    // Rules out a row whose arguments have no effect, for which a step that does nothing would
    // also match the reference.
    EXPECT_FALSE(test::SamePixels(img, src));
  }
}

TEST(AdjustColorsStep, KnownExtremes) {
  struct Case {
    int32_t brightness, contrast;
    Rgb in, out;
  };
  // Contrast scales the distance from 128, brightness scales the value, and the result is clamped
  // to 0..255. Contrast 100 doubles the distance: 10 gives 128 - 236, clamped to 0; 200 gives 128
  // + 144, clamped to 255; 90 gives 128 - 76 = 52. The first row also fixes the order: with
  // brightness applied first, contrast -100 would leave 128 instead of 255.
  const Case cases[] = {
      {100, -100, {10, 200, 90}, {255, 255, 255}},  // contrast -100 gives 128, brightness +100 doubles it
      {-100, 0, {10, 200, 90}, {0, 0, 0}},
      {0, -100, {10, 200, 90}, {128, 128, 128}},
      {0, 100, {10, 200, 90}, {0, 255, 52}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.brightness << " " << c.contrast);
    Image img = AdjustColorsStep(test::MakeRgb(2, 2, c.in), Adjust(c.brightness, c.contrast, 1.0f, 0));
    ASSERT_TRUE(img);
    EXPECT_EQ(test::GetRgb(img, 1, 0), c.out);
  }
}

TEST(AdjustColorsStep, OddValuesNeverCrash) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t brightness, contrast;
    float gamma;
    int8_t invert;
  };
  // The rows go from the ends of the percent range to the int32 limits, then to gammas that are
  // NaN, infinite, zero, negative, denormal (1e-45f, the smallest float above zero) or close to
  // the largest float.
  const Case cases[] = {
      {100, -100, 1.0f, 0},   {-100, 100, 1.0f, 0},  {100, 100, 9.99f, 1},  {-100, -100, 0.01f, 1},
      {kMax, kMin, 1.0f, 0},  {kMin, kMax, 1.0f, 1}, {kMax, kMax, 1.0f, 0}, {kMin, kMin, 1.0f, 0},
      {0, 0, kNaN, 0},        {0, 0, kNaN, 1},       {50, 50, kNaN, 0},     {0, 0, -kNaN, 0},
      {0, 0, kInf, 0},        {0, 0, -kInf, 0},      {0, 0, 0.0f, 0},       {0, 0, -1.0f, 0},
      {0, 0, -0.0f, 1},       {0, 0, 1e-45f, 0},     {0, 0, 1e-30f, 0},     {0, 0, 3.4e38f, 0},
      {20, -20, std::numeric_limits<float>::min(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.brightness << " " << c.contrast << " " << c.gamma << " " << int{c.invert});
    // These are depths the step keeps, so the depth check below can compare with the input depth
    // directly.
    for (unsigned bpp : {8u, 24u, 32u}) {
      Image img = bpp == 8 ? test::MakeGreyGradient(16, 16) : test::MakeRgb(16, 16, {0, 128, 255}, bpp);
      img = AdjustColorsStep(std::move(img), Adjust(c.brightness, c.contrast, c.gamma, c.invert));
      // An odd value must not cost the image: it has to come back with its depth and width. The
      // resulting pixel values are not pinned down here.
      ASSERT_TRUE(img);
      EXPECT_EQ(img.Bpp(), bpp);
      EXPECT_EQ(img.Width(), 16u);
    }
  }
}

TEST(AdjustColorsStep, NaNGammaIsIgnored) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Alone: FreeImage has nothing to do and refuses; the image stays as it was.
  Image src = test::MakeNoise(6, 6);
  // NaN compares unequal to 1.0f, so a simple test for a neutral gamma would not recognise it.
  Image img = AdjustColorsStep(test::CloneOf(src), Adjust(0, 0, kNaN, 0));
  EXPECT_TRUE(test::SamePixels(img, src));
  // With an inversion: inverted, no gamma applied.
  Image inverted = AdjustColorsStep(test::CloneOf(src), Adjust(0, 0, 1.0f, 1));
  // The reference was made with gamma 1.0f, so equal pixels mean that NaN acts as neutral and does
  // not suppress the inversion requested with it.
  img = AdjustColorsStep(test::CloneOf(src), Adjust(0, 0, kNaN, 1));
  EXPECT_TRUE(test::SamePixels(img, inverted));
}

// ---------------------------------------------------------------- greyscale

TEST(GreyscaleStep, GivesEightBits) {
  struct Case {
    const char* name;
    Image (*make)();
  };
  // Sources below, at and above the target depth: the 8-bit one is already grey, and the 48-bit
  // one is not a standard FIT_BITMAP.
  const Case cases[] = {
      {"1-bit", [] { return Image(FreeImage_Allocate(4, 3, 1)); }},
      {"8-bit", [] { return test::MakeGrey(4, 3, 10); }},
      {"24-bit", [] { return test::MakeRgb(4, 3, {10, 20, 30}); }},
      {"32-bit", [] { return test::MakeRgb(4, 3, {10, 20, 30}, 32); }},
      {"48-bit", [] { return test::MakeRgb16(4, 3, FIRGB16{1000, 2000, 3000}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = test::DefaultSettings();
    s.DoImageGreyscale = 1;
    Image img = GreyscaleStep(c.make(), s);
    ASSERT_TRUE(img);
    EXPECT_EQ(img.Bpp(), 8u);
    // Eight bits alone would also fit an image with a colour palette. FIC_MINISBLACK means that
    // the palette rises from black at index 0 to white, so an index is a grey level.
    EXPECT_EQ(FreeImage_GetColorType(img.get()), FIC_MINISBLACK);
    EXPECT_EQ(img.Width(), 4u);
  }
}

TEST(GreyscaleStep, KnownPixelAndSwitch) {
  Settings s = test::DefaultSettings();
  // With equal channels the grey value is 200 whatever weights the conversion gives red, green and
  // blue, as long as they add up to 1.
  Image img = test::MakeRgb(2, 2, {200, 200, 200});
  FIBITMAP* before = img.get();
  // First run with the default settings, where the greyscale switch is off: the same 24-bit bitmap
  // has to come back before the switch is set for the second run.
  img = GreyscaleStep(std::move(img), s);
  EXPECT_EQ(img.get(), before);
  EXPECT_EQ(img.Bpp(), 24u);
  s.DoImageGreyscale = 1;
  img = GreyscaleStep(std::move(img), s);
  ASSERT_TRUE(img);
  EXPECT_EQ(test::PaletteRgb(img, 1, 1), (Rgb{200, 200, 200}));
}

// ---------------------------------------------------------------- threshold

Settings Threshold(int32_t level) {
  // The level is handed on as a full int32_t, without clamping, so tests can pass values outside
  // 0..255 to the step.
  Settings s = test::DefaultSettings();
  s.DoImageThreshold = 1;
  s.ImageThreshold = level;
  return s;
}

TEST(ThresholdStep, OnlyTheLowEightBitsCount) {
  struct Case {
    int32_t level;
    unsigned at40, at50;  // 1 white, 0 black
  };
  // The level wraps modulo 256: 300 - 256, 556 - 512 and -212 + 256 are all 44, and 256 becomes 0.
  // A pixel turns white when its value is at least the level, so 40 is white at level 40, both
  // pixels are black at 51 and both are white at 0.
  const Case cases[] = {
      {44, 0, 1},  {300, 0, 1},  // 300 acts as 44, not as 255
      {556, 0, 1}, {-212, 0, 1},
      {51, 0, 0},  {40, 1, 1},   {0, 1, 1},  {256, 1, 1}, {255, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Image img = test::MakeGrey(2, 1);
    // The two greys lie on either side of 44. The 50 sits at x = 0 and the 40 at x = 1, the
    // reverse of the column order in the table.
    test::SetGrey(img, 0, 0, 50);
    test::SetGrey(img, 1, 0, 40);
    img = ThresholdStep(std::move(img), Threshold(c.level));
    ASSERT_TRUE(img);
    ASSERT_EQ(img.Bpp(), 1u);
    EXPECT_EQ(test::PaletteRgb(img, 0, 0), c.at50 ? (Rgb{255, 255, 255}) : (Rgb{0, 0, 0}));
    EXPECT_EQ(test::PaletteRgb(img, 1, 0), c.at40 ? (Rgb{255, 255, 255}) : (Rgb{0, 0, 0}));
  }
}

TEST(ThresholdStep, BitDepthsAndSwitch) {
  struct Case {
    const char* name;
    Image (*make)();
  };
  const Case cases[] = {
      {"1-bit", [] { return Image(FreeImage_Allocate(4, 3, 1)); }},
      {"4-bit", [] { return Image(FreeImage_Allocate(4, 3, 4)); }},
      {"8-bit", [] { return test::MakeGrey(4, 3, 10); }},
      {"24-bit", [] { return test::MakeRgb(4, 3, {10, 20, 30}); }},
      {"32-bit", [] { return test::MakeRgb(4, 3, {10, 20, 30}, 32); }},
      {"48-bit", [] { return test::MakeRgb16(4, 3, FIRGB16{1000, 2000, 3000}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The step consumes the image it is given, so the part with the switch off calls make again
    // for a second one.
    Image img = ThresholdStep(c.make(), Threshold(128));
    ASSERT_TRUE(img);
    EXPECT_EQ(img.Bpp(), 1u);
    // Keeps the level and clears only the switch, so a level that is set must not trigger the
    // conversion.
    Settings off = Threshold(128);
    off.DoImageThreshold = 0;
    Image same = c.make();
    const unsigned bpp = same.Bpp();
    same = ThresholdStep(std::move(same), off);
    EXPECT_EQ(same.Bpp(), bpp);
  }
}

// ---------------------------------------------------------------- dithering

Settings Dither(int8_t algorithm) {
  // The code is an int8_t like the other small settings, which is why the tests use -1 and 127 as
  // values outside the table.
  Settings s = test::DefaultSettings();
  s.DoImageDither = 1;
  s.ImageDitherAlgorithm = algorithm;
  return s;
}

TEST(DitherStep, EachAlgorithmIsPassed) {
  struct Case {
    int8_t code;
    FREE_IMAGE_DITHER algorithm;
  };
  // Codes 0 to 6 each have their own algorithm; 7, -1 and 127 have to fall back to FID_FS, the
  // algorithm of code 0.
  const Case cases[] = {
      {0, FID_FS},          {1, FID_BAYER4x4},   {2, FID_BAYER8x8},     {3, FID_BAYER16x16},
      {4, FID_CLUSTER6x6},  {5, FID_CLUSTER8x8}, {6, FID_CLUSTER16x16},
      {7, FID_FS},          {-1, FID_FS},        {127, FID_FS},
  };
  Image src = test::MakeGreyGradient(48, 40);
  std::vector<Image> distinct;
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.code});
    // FreeImage_Dither returns a new bitmap and leaves src unchanged, so src can be cloned for the
    // step and used again for the next code.
    Image expected(FreeImage_Dither(src.get(), c.algorithm));
    Image img = DitherStep(test::CloneOf(src), Dither(c.code));
    ASSERT_TRUE(img);
    EXPECT_EQ(img.Bpp(), 1u);
    EXPECT_TRUE(test::SamePixels(img, expected));
    // The fallback codes are left out because their images equal that of code 0 and would fail the
    // comparison below. The move comes last, after img has been checked.
    if (c.code >= 0 && c.code <= 6) distinct.push_back(std::move(img));
  }
  // The seven images must differ pairwise; otherwise a code mapped to the wrong algorithm could
  // still match its reference.
  for (std::size_t i = 0; i < distinct.size(); ++i)
    for (std::size_t j = i + 1; j < distinct.size(); ++j)
      EXPECT_FALSE(test::SamePixels(distinct[i], distinct[j])) << i << " vs " << j;
}

TEST(DitherStep, BitDepthsAndSwitch) {
  for (unsigned bpp : {1u, 4u, 8u, 24u, 32u, 48u}) {
    SCOPED_TRACE(bpp);
    // FreeImage_Allocate makes standard bitmaps of up to 32 bits, so the 48-bit image needs its
    // own helper. The 1-, 4-, 24- and 32-bit images are plain allocations.
    Image img = bpp == 48 ? test::MakeRgb16(5, 4, FIRGB16{1000, 30000, 60000})
                          : bpp == 8 ? test::MakeGreyGradient(5, 4)
                                     : Image(FreeImage_Allocate(5, 4, static_cast<int>(bpp)));
    img = DitherStep(std::move(img), Dither(2));
    ASSERT_TRUE(img);
    EXPECT_EQ(img.Bpp(), 1u);
  }
  // The algorithm stays set while the switch is cleared, so the original bitmap has to come back.
  Settings off = Dither(2);
  off.DoImageDither = 0;
  Image img = test::MakeGrey(5, 4);
  FIBITMAP* before = img.get();
  img = DitherStep(std::move(img), off);
  EXPECT_EQ(img.get(), before);
}

TEST(ThresholdAndDither, GiveAOneBitImage) {
  // One settings object has both switches on, and each step acts on its own switch. The threshold
  // runs first, so the dithering receives an image that is already 1-bit.
  Settings s = Threshold(100);
  s.DoImageDither = 1;
  s.ImageDitherAlgorithm = 2;
  Image img = ThresholdStep(test::MakeGreyGradient(16, 16), s);
  ASSERT_TRUE(img);
  ASSERT_EQ(img.Bpp(), 1u);
  // The dithering turns the 1-bit image back into 24 bits and dithers it again.
  Image thresholded = test::CloneOf(img);
  // The inner Image is a temporary that lives until the end of this statement, so its bitmap still
  // exists while FreeImage_Dither reads it, and it is freed afterwards.
  Image expected(FreeImage_Dither(Image(FreeImage_ConvertTo24Bits(thresholded.get())).get(), FID_BAYER8x8));
  img = DitherStep(std::move(img), s);
  ASSERT_TRUE(img);
  EXPECT_EQ(img.Bpp(), 1u);
  EXPECT_TRUE(test::SamePixels(img, expected));
}

}  // namespace
}  // namespace rv
