// The image watermark.
#include <gtest/gtest.h>

#include "draw_test_util.h"
#include "engine/steps/steps.h"
#include "engine/steps/watermark.h"
#include "support/bmp_fixture.h"
#include "support/files.h"

namespace rv {
namespace {

using drawtest::At;
using drawtest::Box;
using drawtest::Px;

// The photo colour in these tests. The logos that are measured by bounding box contain no such
// pixel, so a pixel that differs from it was painted by the mark.
constexpr Px kGreen{0, 200, 0};

// Mode 2 takes the mark from a picture file. Position 0 with zero offsets puts the logo's top-left
// corner on the photo's, so logo and photo coordinates agree until a test sets an offset.
Settings ImageSettings(const std::string& path) {
  Settings s = drawtest::Defaults();
  s.DoWatermark = 2;
  s.WatermarkImage = path;
  s.ImageOpacity = 255;
  s.ImageGreyscale = 0;
  s.ImagePosition = 0;
  s.ImageXOffset = 0;
  s.ImageYOffset = 0;
  return s;
}

// A failed save is recorded but does not stop the test: the path is returned regardless, and the
// checks that load it will then fail as well.
std::string Save(const test::ScratchDir& dir, const char* name, const Image& img, FREE_IMAGE_FORMAT fif) {
  const std::string path = dir / name;
  EXPECT_TRUE(FreeImage_Save(fif, img.get(), path.c_str(), 0)) << path;
  return path;
}

// A 20 x 20 logo: transparent, with an opaque red 10 x 10 square at (5, 5).
Image SquareLogo() {
  return drawtest::Make(20, 20, 32, [](int x, int y) {
    // The surround is blue with alpha 0, not black, so a loader that dropped the alpha channel
    // would paint visible blue and widen the mark's box from 10 x 10 to 20 x 20.
    const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
    return inside ? Px{255, 0, 0, 255} : Px{0, 0, 255, 0};
  });
}

// The reference size passed on is the photo's own size, because placement yields no image when the
// two differ. The photo is 24-bit for the same reason.
Image Step(int w, int h, const Settings& s) {
  return overlay::WatermarkStep(drawtest::Solid(w, h, 24, kGreen), w, h, s, PlaceholderValues{});
}

TEST(ImageWatermark, TransparentPngCoversOnlyItsOpaquePixels) {
  const test::ScratchDir dir;
  const Settings s = ImageSettings(Save(dir, "logo.png", SquareLogo(), FIF_PNG));
  const Image mark = RenderImageWatermark(s);
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark.Bpp(), 32u);
  EXPECT_EQ(At(mark, 0, 0).a, 0);
  EXPECT_EQ(At(mark, 7, 7), (Px{255, 0, 0, 255}));

  const Image out = Step(100, 60, s);
  ASSERT_TRUE(out);
  EXPECT_EQ(drawtest::BoundingBox(out.get(), [](Px p) { return p != kGreen; }), (Box{5, 5, 10, 10}));
  EXPECT_EQ(At(out, 5, 5), (Px{255, 0, 0}));
}

TEST(ImageWatermark, OpaqueLogoCoversItsRectangle) {
  const test::ScratchDir dir;
  // The largest values, 15 * 15 = 225 and 11 * 20 = 220, still fit a byte, and blue 7 keeps each
  // pixel different from the green photo. There is no alpha channel, so the whole rectangle has to
  // count as opaque.
  const Image logo = drawtest::Make(16, 12, 24, [](int x, int y) {
    return Px{static_cast<uint8_t>(x * 15), static_cast<uint8_t>(y * 20), 7};
  });
  Settings s = ImageSettings(Save(dir, "logo.bmp", logo, FIF_BMP));
  s.ImageXOffset = 3;
  s.ImageYOffset = 4;
  const Image out = Step(50, 40, s);
  ASSERT_TRUE(out);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(At(out, x + 3, y + 4), At(logo, x, y)) << x << "," << y;
  EXPECT_EQ(drawtest::BoundingBox(out.get(), [](Px p) { return p != kGreen; }), (Box{3, 4, 16, 12}));

  // A JPEG logo covers its whole rectangle too.
  s.WatermarkImage = Save(dir, "logo.jpg", logo, FIF_JPEG);
  // JPEG is lossy, so only the covered rectangle is checked here, not the pixel values as for the
  // BMP.
  const Image jpeg = Step(50, 40, s);
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(drawtest::BoundingBox(jpeg.get(), [](Px p) { return p != kGreen; }), (Box{3, 4, 16, 12}));
}

TEST(ImageWatermark, GreyscaleRedIsLevel76) {
  const test::ScratchDir dir;
  // One picture comes without an alpha channel and one with it; both must give the same grey. Red
  // is weighted 77 of 256, so 77 * 255 = 19635, and dividing by 256 truncates to 76.
  for (unsigned bpp : {24u, 32u}) {
    Settings s = ImageSettings(Save(dir, bpp == 24 ? "red24.png" : "red32.png",
                                    drawtest::Solid(8, 8, bpp, {255, 0, 0, 255}), FIF_PNG));
    s.ImageGreyscale = 1;
    const Image out = Step(30, 30, s);
    ASSERT_TRUE(out);
    EXPECT_EQ(At(out, 3, 3), (Px{76, 76, 76})) << bpp;
    // This pixel lies outside the 8 x 8 mark: the greyscale setting applies to the mark and leaves
    // the photo in colour.
    EXPECT_EQ(At(out, 20, 20), kGreen);
  }
}

TEST(ImageWatermark, SixteenBitGreyPng) {
  const test::ScratchDir dir;
  Image grey(FreeImage_AllocateT(FIT_UINT16, 6, 4, 16));
  ASSERT_TRUE(grey);
  for (int y = 0; y < 4; ++y) {
    // FreeImage hands out scan lines as bytes, so 16-bit samples need the cast. It also stores
    // rows bottom-up, which does not matter here because every sample is the same.
    auto* line = reinterpret_cast<WORD*>(FreeImage_GetScanLine(grey.get(), y));
    for (int x = 0; x < 6; ++x) line[x] = 65535;
  }
  const Settings s = ImageSettings(Save(dir, "grey16.png", grey, FIF_PNG));
  const Image out = Step(20, 20, s);
  ASSERT_TRUE(out);
  // Full-scale 65535 must come down to 255 in all three channels, over exactly the 6 x 4 pixels of
  // the logo.
  EXPECT_EQ(drawtest::BoundingBox(out.get(), [](Px p) { return p == Px{255, 255, 255}; }), (Box{0, 0, 6, 4}));
}

TEST(ImageWatermark, OpacityOfATransparentLogo) {
  const test::ScratchDir dir;
  Settings s = ImageSettings(Save(dir, "logo.png", SquareLogo(), FIF_PNG));
  s.ImageOpacity = 0;
  Image out = Step(40, 40, s);
  ASSERT_TRUE(out);
  // An empty box means no pixel differs from the photo. At opacity 0 the step still returns the
  // photo, unlike a mark pushed wholly outside, which yields no image.
  EXPECT_EQ(drawtest::BoundingBox(out.get(), [](Px p) { return p != kGreen; }), Box{});
  s.ImageOpacity = 128;
  out = Step(40, 40, s);
  const Px p = At(out, 8, 8);  // red at about half over green
  // Red is 255 * 128 / 255 = 128 and green is 200 * 127 / 255, about 100. The tolerance of 2
  // leaves room for rounding in the blend.
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_NEAR(p.g, 100, 2);
}

TEST(ImageWatermark, LargerLogoIsCroppedToThePhoto) {
  const test::ScratchDir dir;
  // Each pixel stores its own coordinates in red and green, so the result shows which part of the
  // logo survived the crop.
  const Image logo = drawtest::Make(150, 120, 24, [](int x, int y) {
    return Px{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 255};
  });
  Settings s = ImageSettings(Save(dir, "big.png", logo, FIF_PNG));
  s.ImageXOffset = 10;
  s.ImageYOffset = 10;
  const Image out = Step(100, 80, s);
  ASSERT_TRUE(out);
  EXPECT_EQ(drawtest::BoundingBox(out.get(), [](Px p) { return p != kGreen; }), (Box{10, 10, 90, 70}));
  EXPECT_EQ(At(out, 10, 10), (Px{0, 0, 255}));
  // Photo pixel (99, 79) less the offset of 10 is logo pixel (89, 69): the logo keeps its top-left
  // part at full size and is not scaled to fit.
  EXPECT_EQ(At(out, 99, 79), (Px{89, 69, 255}));
}

TEST(ImageWatermark, HugeOffsetsYieldNoImage) {
  const test::ScratchDir dir;
  Settings s = ImageSettings(Save(dir, "logo.png", SquareLogo(), FIF_PNG));
  s.ImageXOffset = 1000;
  // An offset of 1000 leaves no room on a photo 100 wide. The result is an empty image, not the
  // photo without its mark.
  EXPECT_FALSE(Step(100, 80, s));
}

// A picture no loader reads gives no mark, and the file fails rather than losing its mark unseen.
TEST(ImageWatermark, UnreadablePictureFailsTheFile) {
  const test::ScratchDir dir;
  ASSERT_TRUE(test::WriteTextFile(dir / "junk.png", "not a picture"));
  for (const std::string path : {dir / "missing.png", dir / "junk.png", std::string()}) {
    const Settings s = ImageSettings(path);
    // The renderer, the readability check and the whole step must agree on each path, so that
    // asking beforehand gives the same verdict as running the step.
    EXPECT_FALSE(RenderImageWatermark(s)) << path;
    EXPECT_FALSE(overlay::ReadsWatermarkPicture(path.c_str())) << path;
    EXPECT_FALSE(overlay::WatermarkStep(drawtest::Solid(20, 20, 32, kGreen), 20, 20, s, PlaceholderValues{})) << path;
  }
}

// Bitmaps FreeImage gives up on come in through the second loader, alpha and all.
TEST(ImageWatermark, BitmapsFreeImageCannotReadStillMark) {
  const test::ScratchDir dir;
  constexpr Px kRed{255, 0, 0}, kBlue{0, 0, 255};
  struct Case {
    const char* name;
    test::Bytes bytes;
    Px topLeft, bottomRight;  // on the green photo
  };
  // The last two cases hold the same bytes under different extensions, so reading them must not
  // depend on the name ending in .bmp.
  const Case cases[] = {
      {"v5.bmp", test::BmpV5(8, 6), kRed, kGreen},  // the right half is transparent
      {"rle8.bmp", test::BmpRle8(8, 6), kRed, kBlue},
      {"rle8.rle", test::BmpRle8(8, 6), kRed, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    ASSERT_TRUE(test::WriteFileBytes(path, c.bytes));
    // This guards the premise of the test: if FreeImage could load the file itself, the second
    // loader would not be exercised. A bitmap without pixels counts as unread too, and the raw
    // pointer has to be unloaded by hand.
    FIBITMAP* direct = FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0);
    EXPECT_FALSE(direct && FreeImage_HasPixels(direct)) << "FreeImage reads it itself now";
    if (direct) FreeImage_Unload(direct);

    const Settings s = ImageSettings(path);
    EXPECT_TRUE(overlay::ReadsWatermarkPicture(path.c_str()));
    const Image out = Step(40, 30, s);
    ASSERT_TRUE(out);
    EXPECT_EQ(At(out, 1, 1), c.topLeft);
    // The marks are 8 x 6, so (6, 4) lies in the right half and the lower half. For the V5 bitmap
    // the photo's green must show through there.
    EXPECT_EQ(At(out, 6, 4), c.bottomRight);
    EXPECT_EQ(At(out, 20, 20), kGreen);  // outside the mark
  }
}

TEST(ImageWatermark, StepDispatch) {
  Settings s = drawtest::Defaults();
  s.DoWatermark = 0;
  EXPECT_EQ(overlay::WatermarkStep(drawtest::Solid(8, 8, 32, kGreen), 8, 8, s, PlaceholderValues{}).Bpp(), 32u);  // untouched
  s.DoWatermark = 3;  // no kind: only the conversion
  const Image out = overlay::WatermarkStep(drawtest::Solid(8, 8, 32, kGreen), 8, 8, s, PlaceholderValues{});
  EXPECT_EQ(out.Bpp(), 24u);
  EXPECT_EQ(At(out, 4, 4), kGreen);
  // The settings still hold mode 3 here; an empty photo stays empty instead of reaching the
  // conversion.
  EXPECT_FALSE(overlay::WatermarkStep(Image(), 8, 8, s, PlaceholderValues{}));
}

}  // namespace
}  // namespace rv
