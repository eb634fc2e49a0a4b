// The frame step.
#include "engine/steps/frame.h"

#include <gtest/gtest.h>

#include "engine/draw/layer.h"
#include "engine/draw/svg_path.h"
#include "engine/steps/steps.h"
#include "draw_test_util.h"

namespace rv {
namespace {

using drawtest::At;
using drawtest::Px;

constexpr Px kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kWhite{255, 255, 255};

Settings FrameSettings(int l, int r, int t, int b) {
  Settings s = drawtest::Defaults();
  s.DoFrame = 1;
  s.SolidLeft = l;
  s.SolidRight = r;
  s.SolidTop = t;
  s.SolidBottom = b;
  s.SolidLeftColor = "0000FF";
  s.SolidRightColor = "00FF00";
  s.SolidTopColor = "FF0000";
  s.SolidBottomColor = "FFFF00";
  s.SolidOpacity = 255;
  return s;
}

Image Framed(Image img, const Settings& s) {
  const int w = static_cast<int>(img.Width()), h = static_cast<int>(img.Height());
  return overlay::FrameStep(std::move(img), w, h, s);
}

TEST(Frame, CornerSplitAlongDiagonal) {
  Settings s = FrameSettings(10, 0, 20, 0);
  const Image out = Framed(drawtest::Solid(100, 80, 24, kWhite), s);
  ASSERT_TRUE(out);
  ASSERT_EQ(out.Bpp(), 24u);
  // The seam runs from (0, 0) to (10, 20): x = y / 2.
  for (int y = 0; y < 20; ++y) {
    const int above = y / 2 + 2;  // right of / above the seam
    EXPECT_EQ(At(out, above, y), kRed) << "row " << y;
    if (y / 2 - 2 >= 0) EXPECT_EQ(At(out, y / 2 - 2, y), kBlue) << "row " << y;
    // Seam pixels blend the two band colours, never the picture.
    const Px seam = At(out, y / 2, y);
    EXPECT_EQ(seam.g, 0) << "row " << y << " " << drawtest::ToString(seam);
    EXPECT_EQ(seam.r + seam.b, 255) << "row " << y << " " << drawtest::ToString(seam);
  }
  EXPECT_EQ(At(out, 50, 0), kRed);
  EXPECT_EQ(At(out, 99, 19), kRed);
  EXPECT_EQ(At(out, 0, 79), kBlue);
  EXPECT_EQ(At(out, 9, 40), kBlue);
  EXPECT_EQ(At(out, 10, 20), kWhite);  // the picture starts at the inner corner
  EXPECT_EQ(At(out, 99, 79), kWhite);
}

struct UnchangedCase {
  const char* name;
  int l, r, t, b, opacity;
  unsigned bpp;
};

// Opacity 0, or all widths 0: only the depth changes.
TEST(Frame, InvisibleFrameOnlyConvertsTo24Bits) {
  const UnchangedCase cases[] = {
      {"opacity 0, 32 bits", 10, 10, 10, 10, 0, 32},
      {"opacity 0, 24 bits", 30, 5, 7, 2, 0, 24},
      {"widths 0, 32 bits", 0, 0, 0, 0, 255, 32},
      {"widths 0, 24 bits", 0, 0, 0, 0, 255, 24},
  };
  for (const auto& c : cases) {
    Settings s = FrameSettings(c.l, c.r, c.t, c.b);
    s.SolidOpacity = c.opacity;
    Image src = drawtest::Make(64, 48, c.bpp, [](int x, int y) {
      return Px{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y), 77};
    });
    const Image expected(FreeImage_ConvertTo24Bits(src.get()));
    const Image out = Framed(std::move(src), s);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(out.Bpp(), 24u) << c.name;
    EXPECT_TRUE(drawtest::SameRgb(out, expected)) << c.name;
  }
}

TEST(Frame, DoFrameValues) {
  Settings s = FrameSettings(5, 5, 5, 5);
  s.DoFrame = 0;  // nothing at all, not even the conversion
  Image out = Framed(drawtest::Solid(20, 20, 32, kWhite), s);
  EXPECT_EQ(out.Bpp(), 32u);
  s.DoFrame = 2;  // converted, nothing drawn
  out = Framed(drawtest::Solid(20, 20, 32, kWhite), s);
  EXPECT_EQ(out.Bpp(), 24u);
  EXPECT_EQ(At(out, 0, 0), kWhite);
  EXPECT_TRUE(!overlay::FrameStep(Image(), 10, 10, FrameSettings(1, 1, 1, 1)));
}

TEST(Frame, BandsCoverThePicture) {
  const Settings s = FrameSettings(50, 50, 50, 50);
  Image src = drawtest::Pattern(1000, 800);
  const Image original(FreeImage_Clone(src.get()));
  const Image out = Framed(std::move(src), s);
  ASSERT_TRUE(out);
  ASSERT_EQ(out.Width(), 1000u);
  ASSERT_EQ(out.Height(), 800u);
  long kept = 0;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 1000; ++x) {
      const bool inside = x >= 50 && x < 950 && y >= 50 && y < 750;
      const bool same = At(out, x, y) == At(original, x, y);
      if (inside) EXPECT_TRUE(same) << x << "," << y;
      kept += same;
    }
  EXPECT_EQ(kept, 900L * 700L);
  EXPECT_EQ(At(out, 500, 10), kRed);
  EXPECT_EQ(At(out, 990, 400), kGreen);
  EXPECT_EQ(At(out, 500, 790), kYellow);
  EXPECT_EQ(At(out, 10, 400), kBlue);
  EXPECT_EQ(At(out, 40, 5), kRed);      // corner, above the seam
  EXPECT_EQ(At(out, 5, 40), kBlue);     // corner, below the seam
  EXPECT_EQ(At(out, 994, 40), kGreen);  // top-right corner, right of the seam
  EXPECT_EQ(At(out, 960, 5), kRed);
}

TEST(Frame, HalfOpacityBlends) {
  Settings s = FrameSettings(10, 10, 10, 10);
  s.SolidOpacity = 128;
  const Image out = Framed(drawtest::Solid(40, 40, 24, {0, 0, 0}), s);
  const Px p = At(out, 20, 2);  // top band, red at 128/255 over black
  EXPECT_NEAR(p.r, 128, 1);
  EXPECT_EQ(p.g, 0);
  EXPECT_EQ(p.b, 0);
  EXPECT_EQ(At(out, 20, 20), (Px{0, 0, 0}));
}

TEST(Frame, DeepImageLeavesAs24Bits) {
  Image src(FreeImage_AllocateT(FIT_RGB16, 40, 30, 48));
  ASSERT_TRUE(src);
  const Image out = Framed(std::move(src), FrameSettings(4, 4, 4, 4));
  ASSERT_TRUE(out);
  EXPECT_EQ(FreeImage_GetImageType(out.get()), FIT_BITMAP);
  EXPECT_EQ(out.Bpp(), 24u);
  EXPECT_EQ(At(out, 20, 1), kRed);
}

struct FitCase {
  int w, h, l, r, t, b;
  FrameBands fitted;
};

TEST(Frame, FitsOversizedAndNegativeBands) {
  const FitCase cases[] = {
      {100, 80, 10, 5, 20, 8, {10, 5, 20, 8}},
      {100, 80, 60, 60, 10, 10, {60, 40, 10, 10}},
      {100, 80, 200, 5, 50, 50, {100, 0, 50, 30}},
      {100, 80, -5, 10, -1, 90, {0, 10, 0, 80}},
      {100, 80, 2147483647, 2147483647, -2147483647 - 1, 2147483647, {100, 0, 0, 80}},
  };
  for (const auto& c : cases) {
    const FrameBands got = FitFrameBands(FrameSettings(c.l, c.r, c.t, c.b), c.w, c.h);
    EXPECT_EQ(got, c.fitted) << c.l << " " << c.r << " " << c.t << " " << c.b;
    // Every outline stays inside the image and is well formed.
    for (FrameBand band : {FrameBand::Top, FrameBand::Right, FrameBand::Bottom, FrameBand::Left}) {
      const std::string text = FramePathText(band, c.w, c.h, got);
      EXPECT_EQ(text.find("--"), std::string::npos) << text;
      const auto ops = draw::ParseSvgPath(text);
      ASSERT_EQ(ops.size(), 5u) << text;
      for (const auto& op : ops) {
        EXPECT_GE(op.x, 0) << text;
        EXPECT_LE(op.x, c.w) << text;
        EXPECT_GE(op.y, 0) << text;
        EXPECT_LE(op.y, c.h) << text;
      }
    }
  }
}

TEST(Frame, OversizedBandsDrawInsideWithoutCrash) {
  const Settings s = FrameSettings(40, 40, 30, 30);  // fitted: 40, 10, 30, 10 on 50 x 40
  const Image out = Framed(drawtest::Solid(50, 40, 24, kWhite), s);
  ASSERT_TRUE(out);
  EXPECT_EQ(out.Width(), 50u);
  EXPECT_EQ(out.Height(), 40u);
  // No picture is left: every pixel carries band colour only.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) EXPECT_NE(At(out, x, y), kWhite) << x << "," << y;

  const Image huge = Framed(drawtest::Solid(30, 20, 24, kWhite), FrameSettings(1 << 30, 1 << 30, 1 << 30, 1 << 30));
  ASSERT_TRUE(huge);  // fitted to 30, 0, 20, 0: top and left bands split the image on its diagonal
  EXPECT_EQ(At(huge, 25, 2), kRed);
  EXPECT_EQ(At(huge, 2, 17), kBlue);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) EXPECT_NE(At(huge, x, y), kWhite) << x << "," << y;
}

// Wider than the drawing layer's limit: every band is drawn, to the far end and with its
// corners split along the diagonal.
TEST(Frame, PictureBeyondTheLayerLimitIsFramed) {
  constexpr int kW = 40000, kH = 100;
  const Image out = Framed(drawtest::Solid(kW, kH, 24, kWhite), FrameSettings(10, 10, 10, 10));
  ASSERT_TRUE(out);
  for (int x : {10, 4095, 4096, 20000, 32767, 32768, kW - 11}) {
    EXPECT_EQ(At(out, x, 2), kRed) << x;
    EXPECT_EQ(At(out, x, kH - 3), kYellow) << x;
    EXPECT_EQ(At(out, x, 50), kWhite) << x;
  }
  EXPECT_EQ(At(out, 2, 50), kBlue);
  EXPECT_EQ(At(out, kW - 3, 50), kGreen);
  EXPECT_EQ(At(out, kW - 1, 8), kGreen);  // below the top-right diagonal
  EXPECT_EQ(At(out, kW - 9, 1), kRed);    // above it
  EXPECT_EQ(At(out, kW - 1, kH - 9), kGreen);
  EXPECT_EQ(At(out, kW - 9, kH - 2), kYellow);
}

// The frame the plain way: full-size layers A and C, one composite of the whole image.
Image ReferenceFrame(const Image& src, const Settings& s) {
  const int w = static_cast<int>(src.Width()), h = static_cast<int>(src.Height());
  draw::Layer a = draw::Layer::Transparent(w, h);
  {
    draw::Canvas vector(a, draw::Canvas::Mode::Vector);
    DrawFrameShapes(vector, w, h, FitFrameBands(s, w, h), s);
  }
  draw::Layer c = draw::Layer::Transparent(w, h);
  {
    draw::Canvas raster(c, draw::Canvas::Mode::Raster);
    raster.DrawLayer(a, s.SolidOpacity);
  }
  const Image frame(draw::LayerToFreeImage(c));
  return Image(FreeImage_Composite(frame.get(), FALSE, nullptr, src.get()));
}

struct SameAsFullCase {
  int l, r, t, b, opacity;
  int w = 120, h = 90;
};

// Drawing and compositing band strips gives the pixels of the full-size layer.
TEST(Frame, StripsMatchFullSizeComposite) {
  const SameAsFullCase cases[] = {
      {10, 0, 20, 0, 255}, {7, 13, 5, 9, 255}, {7, 13, 5, 9, 128}, {50, 50, 50, 50, 37},
      {0, 30, 0, 3, 200},  {90, 90, 70, 70, 255}, {1, 1, 1, 1, 1},  {33, 0, 0, 45, 254},
      // Bands longer than one tile join their tiles without a seam.
      {30, 20, 25, 35, 255, 9000, 60}, {30, 20, 25, 35, 99, 9000, 60},
  };
  for (const auto& c : cases) {
    Settings s = FrameSettings(c.l, c.r, c.t, c.b);
    s.SolidOpacity = c.opacity;
    Image src = drawtest::Pattern(c.w, c.h);
    const Image expected = ReferenceFrame(src, s);
    const Image out = Framed(std::move(src), s);
    ASSERT_TRUE(out);
    EXPECT_TRUE(drawtest::SameRgb(out, expected)) << c.l << " " << c.r << " " << c.t << " " << c.b << " " << c.opacity;
  }
}

TEST(Frame, ReferenceSizeOtherThanImageFails) {
  // FreeImage_Composite refuses a frame layer of another size: the image goes missing.
  EXPECT_FALSE(overlay::FrameStep(drawtest::Solid(20, 20, 24, kWhite), 30, 20, FrameSettings(2, 2, 2, 2)));
}

}  // namespace
}  // namespace rv
