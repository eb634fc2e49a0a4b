// Rotation.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/steps/step_bitmaps.h"
#include "engine/steps/steps.h"

namespace rv {
namespace {

using test::Rgb;

// Starts from defaults with the steps switched off, so a test sees this step alone. Type 0 is the
// simple rotation, which grows the canvas; type 1 is the advanced one, which keeps the size. The
// back colour is six hex digits, red first, with no leading hash.
Settings Rotation(int32_t angle, int8_t type = 0, const char* back = "000000") {
  Settings s = test::DefaultSettings();
  s.DoImageRotation = 1;
  s.ImageRotation = angle;
  s.ImageRotationType = type;
  s.ImageRotationBackColor = back;
  return s;
}

TEST(RotateStep, SimpleNinetySwapsTheSize) {
  // Zero-filled by FreeImage, no need to paint 12 million pixels.
  Image img(FreeImage_Allocate(4000, 3000, 24));
  // The bitmap needs about 36 MB (4000 x 3000 x 3 bytes), so a failed allocation has to end the
  // test here.
  ASSERT_TRUE(img);
  img = RotateStep(std::move(img), Rotation(90));
  ASSERT_TRUE(img);
  EXPECT_EQ(img.Width(), 3000u);
  EXPECT_EQ(img.Height(), 4000u);
  EXPECT_EQ(img.Bpp(), 24u);
}

TEST(RotateStep, ConvertsToTwentyFourBitsFirst) {
  struct Case {
    const char* name;
    // A maker rather than a ready image, because the step takes its argument over and each case
    // runs twice, once per type.
    Image (*make)();
    unsigned bpp;  // after rotating
  };
  const Case cases[] = {
      {"8-bit grey", [] { return test::MakeGrey(4, 3, 90); }, 24},
      {"16-bit 565", [] { return Image(FreeImage_Allocate(4, 3, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK)); }, 24},
      {"48-bit RGB16", [] { return test::MakeRgb16(4, 3, FIRGB16{1000, 2000, 3000}); }, 24},
      {"24-bit", [] { return test::MakeRgb(4, 3, {1, 2, 3}); }, 24},
      {"32-bit", [] { return test::MakeRgb(4, 3, {1, 2, 3}, 32); }, 32},
  };
  for (int8_t type : {int8_t{0}, int8_t{1}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (type ? " advanced" : " simple"));
      Image img = RotateStep(c.make(), Rotation(90, type));
      ASSERT_TRUE(img);
      EXPECT_EQ(img.Bpp(), c.bpp);
      EXPECT_EQ(FreeImage_GetImageType(img.get()), FIT_BITMAP);
      // The width tells the two types apart: on a 4x3 source a simple quarter turn gives 3x4,
      // while the advanced one stays 4x3.
      EXPECT_EQ(img.Width(), type ? 4u : 3u);
    }
  }
}

// Pure red exposes a red and blue swap, since RGBQUAD stores blue first. At 45 degrees all four
// corners of the grown canvas lie outside the turned square, so they can only hold the back
// colour.
TEST(RotateStep, BackColourFillsTheCornersRedInTheRedChannel) {
  Image img = test::MakeRgb(20, 20, {0, 255, 0});
  img = RotateStep(std::move(img), Rotation(45, 0, "FF0000"));
  ASSERT_TRUE(img);
  EXPECT_GT(img.Width(), 20u);  // the canvas grows to hold the rotated picture
  EXPECT_GT(img.Height(), 20u);
  const unsigned w = img.Width(), h = img.Height();
  for (auto [x, y] : {std::pair{0u, 0u}, {w - 1, 0u}, {0u, h - 1}, {w - 1, h - 1}}) {
    RGBQUAD q{};
    ASSERT_TRUE(FreeImage_GetPixelColor(img.get(), x, y, &q));
    EXPECT_EQ(q.rgbRed, 255) << x << "," << y;
    EXPECT_EQ(q.rgbGreen, 0) << x << "," << y;
    EXPECT_EQ(q.rgbBlue, 0) << x << "," << y;
  }
  // The middle is still the picture.
  EXPECT_EQ(test::GetRgb(img, w / 2, h / 2), (Rgb{0, 255, 0}));
}

// Three different components make any mix-up of channels visible, which a pure colour would partly
// hide. At 30 degrees pixel (0, 0) is outside the picture.
TEST(RotateStep, BackColourComponentsInOrder) {
  Image img = test::MakeRgb(10, 10, {255, 255, 255});
  img = RotateStep(std::move(img), Rotation(30, 0, "123456"));
  ASSERT_TRUE(img);
  EXPECT_EQ(test::GetRgb(img, 0, 0), (Rgb{0x12, 0x34, 0x56}));
}

TEST(RotateStep, SimpleEqualsFreeImageRotate) {
  Image src = test::MakeNoise(13, 9);
  RGBQUAD back{};
  back.rgbRed = 0x20;
  back.rgbGreen = 0x40;
  back.rgbBlue = 0x60;
  Image expected(FreeImage_Rotate(src.get(), 30.0, &back));
  Image otherWay(FreeImage_Rotate(src.get(), -30.0, &back));
  ASSERT_FALSE(test::SamePixels(expected, otherWay));  // the test can tell the direction
  Image img = RotateStep(test::CloneOf(src), Rotation(30, 0, "204060"));
  EXPECT_TRUE(test::SamePixels(img, expected));
}

// The expected origin is half of each side, 40 / 2 = 20 and 30 / 2 = 15, with no shift and no
// mask.
TEST(RotateStep, AdvancedKeepsTheSizeAndTurnsAboutTheCentre) {
  Image src = test::MakeNoise(40, 30);
  Image expected(FreeImage_RotateEx(src.get(), 30.0, 0.0, 0.0, 20.0, 15.0, FALSE));
  Image aboutCorner(FreeImage_RotateEx(src.get(), 30.0, 0.0, 0.0, 0.0, 0.0, FALSE));
  ASSERT_FALSE(test::SamePixels(expected, aboutCorner));  // the test can tell the origin
  Image img = RotateStep(test::CloneOf(src), Rotation(30, 1));
  ASSERT_TRUE(img);
  EXPECT_EQ(img.Width(), 40u);
  EXPECT_EQ(img.Height(), 30u);
  EXPECT_TRUE(test::SamePixels(img, expected));
}

TEST(RotateStep, AnglesOutsideOneTo359AndSwitchOffDoNothing) {
  struct Case {
    int8_t enabled;
    int32_t angle;
  };
  // Angles are not reduced modulo 360: 720 is no full turn to normalise and -90 does not become
  // 270.
  const Case cases[] = {{1, 0}, {1, 360}, {1, -90}, {1, 720}, {1, -1}, {1, INT32_MIN}, {1, INT32_MAX}, {0, 90}, {0, 45}};
  for (const auto& c : cases) {
    // The braces widen int8_t to int, which would otherwise print as a character.
    SCOPED_TRACE(testing::Message() << "enabled " << int{c.enabled} << " angle " << c.angle);
    for (int8_t type : {int8_t{0}, int8_t{1}}) {
      Image img = test::MakeGreyGradient(5, 3);  // 8 bits: not even converted
      Image copy = test::CloneOf(img);
      Settings s = Rotation(c.angle, type);
      s.DoImageRotation = c.enabled;
      // Taken before the move. The same address afterwards shows that the step handed back the
      // very bitmap it got, and the pixel comparison that it did not edit it in place.
      FIBITMAP* before = img.get();
      img = RotateStep(std::move(img), s);
      EXPECT_EQ(img.get(), before);
      EXPECT_TRUE(test::SamePixels(img, copy));
    }
  }
}

TEST(RotateStep, EdgeAnglesRotate) {
  struct Case {
    int32_t angle;
    unsigned w, h;
  };
  // Zero sizes mark the angles whose exact canvas is not pinned; those rows only check that it did
  // not shrink.
  const Case cases[] = {{1, 0, 0}, {180, 6, 4}, {270, 4, 6}, {359, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    Image img = RotateStep(test::MakeNoise(6, 4), Rotation(c.angle));
    ASSERT_TRUE(img);
    if (c.w) {
      EXPECT_EQ(img.Width(), c.w);
      EXPECT_EQ(img.Height(), c.h);
    } else {
      EXPECT_GE(img.Width(), 6u);  // a small turn grows the canvas a little
      EXPECT_GE(img.Height(), 4u);
    }
  }
}

// The conversion to 24 bits comes before the type is looked at, so an unknown type still changes
// the depth. The size stays 5x3, and grey 77 becomes three equal channels.
TEST(RotateStep, UnknownTypeConvertsButDoesNotRotate) {
  Image img = RotateStep(test::MakeGrey(5, 3, 77), Rotation(90, 2));
  ASSERT_TRUE(img);
  EXPECT_EQ(img.Bpp(), 24u);
  EXPECT_EQ(img.Width(), 5u);
  EXPECT_EQ(img.Height(), 3u);
  EXPECT_EQ(test::GetRgb(img, 0, 0), (Rgb{77, 77, 77}));
}

}  // namespace
}  // namespace rv
