// A missing image passes through every pixel step.
#include <gtest/gtest.h>

#include "engine/steps/step_bitmaps.h"
#include "engine/steps/steps.h"

namespace rv {
namespace {

// Every pixel step switched on.
Settings AllOn() {
  // Starts from the defaults and sets the switches together with values that would change an
  // image, so a step that skips its check for a missing image has real work to attempt.
  Settings s = test::DefaultSettings();
  s.DoImageRotation = 1;
  s.ImageRotation = 45;
  s.DoImageResize = 1;
  s.ImageWidth = 50;
  s.ImageWidthUnit = 1;
  s.ImageHeight = 50;
  s.ImageHeightUnit = 1;
  s.RawLoadAs = 5;
  // Operator 4 would not do for the whole chain: it needs 32 pixels each way, and the image is 15
  // x 20 when tone mapping runs.
  s.RawToneMapping = 2;
  s.DoImageFlipHorizontal = 1;
  s.DoImageFlipVertical = 1;
  s.DoImageColorCorrection = 1;
  s.ImageBrightness = 20;
  s.ImageInvert = 1;
  s.DoImageGreyscale = 1;
  s.DoImageThreshold = 1;
  s.ImageThreshold = 128;
  s.DoImageDither = 1;
  return s;
}

// Gives the steps one common signature; ResizeStep, which also takes a size, is wrapped in a
// lambda to fit.
struct StepCase {
  const char* name;
  Image (*run)(Image, const Settings&);
};

const StepCase kSteps[] = {
    {"rotate", [](Image i, const Settings& s) { return RotateStep(std::move(i), s); }},
    {"rotate advanced", [](Image i, const Settings& s) {
       // The settings arrive as const, so the other rotation type is set on a local copy.
       Settings t = s;
       t.ImageRotationType = 1;
       return RotateStep(std::move(i), t);
     }},
    {"resize", [](Image i, const Settings& s) { return ResizeStep(std::move(i), 40, 30, s); }},
    {"tone map", [](Image i, const Settings& s) { return ToneMapStep(std::move(i), s); }},
    {"flip", [](Image i, const Settings& s) { return FlipStep(std::move(i), s); }},
    {"adjust colours", [](Image i, const Settings& s) { return AdjustColorsStep(std::move(i), s); }},
    {"greyscale", [](Image i, const Settings& s) { return GreyscaleStep(std::move(i), s); }},
    {"threshold", [](Image i, const Settings& s) { return ThresholdStep(std::move(i), s); }},
    {"dither", [](Image i, const Settings& s) { return DitherStep(std::move(i), s); }},
};

TEST(PixelSteps, MissingImagePassesThrough) {
  const Settings on = AllOn();
  const Settings off = test::DefaultSettings();
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    // Tried with the switches on and off, because each setting can take a different way through
    // the step.
    EXPECT_FALSE(step.run(Image(), on));
    EXPECT_FALSE(step.run(Image(), off));
  }
}

TEST(PixelSteps, DefaultSettingsLeaveTheImageAlone) {
  const Settings off = test::DefaultSettings();
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    // At 48 bits, a step that converted the depth without looking at its switch would return
    // another bitmap.
    Image img = test::MakeRgb16(8, 6, FIRGB16{100, 200, 300});
    Image copy = test::CloneOf(img);
    FIBITMAP* before = img.get();
    img = step.run(std::move(img), off);
    EXPECT_EQ(img.get(), before);
    EXPECT_TRUE(test::SamePixels(img, copy));
  }
}

TEST(PixelSteps, WholeChainInPipelineOrder) {
  // Rotation, resizing, tone mapping, flip, colours, greyscale, threshold, dither.
  Settings s = AllOn();
  // A right angle instead of 45 degrees makes the size exact: 40 x 30 becomes 30 x 40, and 50
  // percent of that is 15 x 20.
  s.ImageRotation = 90;
  s.KeepAspectRatio = 0;
  Image img = test::MakeHdr16(40, 30);
  img = RotateStep(std::move(img), s);
  ASSERT_TRUE(img);
  ASSERT_EQ(img.Width(), 30u);
  img = ResizeStep(std::move(img), static_cast<int>(img.Width()), static_cast<int>(img.Height()), s);
  ASSERT_TRUE(img);
  EXPECT_EQ(img.Width(), 15u);
  EXPECT_EQ(img.Height(), 20u);
  // These six share one signature, so they can be listed as function pointers and run in sequence.
  // The order matters: the dithering comes last and works on what the threshold left.
  for (auto step : {ToneMapStep, FlipStep, AdjustColorsStep, GreyscaleStep, ThresholdStep, DitherStep}) {
    img = step(std::move(img), s);
    ASSERT_TRUE(img);
  }
  // One bit per pixel at the end, with the size unchanged since the resizing.
  EXPECT_EQ(img.Bpp(), 1u);
  EXPECT_EQ(img.Width(), 15u);
  EXPECT_EQ(img.Height(), 20u);
}

}  // namespace
}  // namespace rv
