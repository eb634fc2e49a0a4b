// The drawing module's layers, canvases and handover (engine/draw/layer.h).
#include "engine/draw/layer.h"

#include <gtest/gtest.h>

#include "draw_test_util.h"

namespace rv::draw {
namespace {

using drawtest::At;
using drawtest::Px;

TEST(DrawLayer, SizeLimits) {
  struct Case {
    int w, h;
    bool ok;
  };
  // Each side must lie in 1 to 32767. The limit holds for width and height separately, so 32768 x
  // 1 is refused although it has few pixels.
  const Case cases[] = {{1, 1, true},   {10, 10, true},  {32767, 1, true},  {1, 32767, true},  {0, 10, false},
                        {10, 0, false}, {-5, 10, false}, {32768, 1, false}, {1, 32768, false}, {40000, 40000, false}};
  for (const auto& c : cases) {
    const Layer layer = Layer::Transparent(c.w, c.h);
    EXPECT_EQ(static_cast<bool>(layer), c.ok) << c.w << "x" << c.h;
    if (c.ok) {
      EXPECT_EQ(layer.Width(), c.w);
      EXPECT_EQ(layer.Height(), c.h);
    }
  }
  Layer layer = Layer::Filled(4, 4, {1, 2, 3, 255});
  EXPECT_EQ(layer.Pixel(3, 3), (Rgba{1, 2, 3, 255}));
  // Pixel (3, 3) lies inside both the old 4 x 4 and the new 7 x 5 area, so a resize that copied
  // the old content would be caught by the check below.
  EXPECT_TRUE(layer.Resize(7, 5));  // recreated, transparent
  EXPECT_EQ(layer.Width(), 7);
  EXPECT_EQ(layer.Pixel(3, 3), Rgba{});
  // A refused resize does not keep the 7 x 5 layer: the object becomes empty, and the handover and
  // the canvas below must cope with that.
  EXPECT_FALSE(layer.Resize(40000, 5));
  EXPECT_FALSE(layer);
  EXPECT_EQ(LayerToFreeImage(layer), nullptr);
  Canvas dead(layer, Canvas::Mode::Vector);  // drawing on an empty layer does nothing
  EXPECT_FALSE(dead);
  dead.FillAll();
}

TEST(DrawLayer, HandoverIsTopDownStraightAlpha) {
  Layer layer = Layer::Transparent(3, 2);
  {
    // The canvas ends with this block, before the layer is read. The other tests that draw and
    // read back keep the same order.
    Canvas raster(layer, Canvas::Mode::Raster);
    // Source mode replaces what is there instead of blending over it, so the translucent rectangle
    // lands with exactly the alpha it was given.
    raster.SetSourceMode();
    raster.SetColor({255, 0, 0, 255});
    raster.Rectangle(0, 0, 1, 1);  // top-left
    raster.Fill();
    raster.SetColor({0, 0, 255, 51});
    raster.Rectangle(2, 1, 1, 1);  // bottom-right, translucent
    raster.Fill();
  }
  const Image dib(LayerToFreeImage(layer));
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib.Bpp(), 32u);
  EXPECT_EQ(At(dib, 0, 0), (Px{255, 0, 0, 255}));
  // Straight alpha keeps blue at 255. Premultiplied data would show 255 * 51 / 255 = 51 here. The
  // corner checks also catch a flipped handover, which would move the red pixel to the bottom row.
  EXPECT_EQ(At(dib, 2, 1), (Px{0, 0, 255, 51}));
  EXPECT_EQ(At(dib, 1, 0), (Px{0, 0, 0, 0}));
}

TEST(DrawLayer, RoundTripThroughFreeImage) {
  // Only alpha 255 and 0 occur, the left half opaque and the right half transparent, so the
  // comparison below can demand exact equality.
  const Image src = drawtest::Make(16, 16, 32, [](int x, int y) {
    return Px{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 99, static_cast<uint8_t>(x < 8 ? 255 : 0)};
  });
  const Layer layer = LayerFromFreeImage(src.get(), false);
  ASSERT_TRUE(layer);
  const Image back(LayerToFreeImage(layer));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const Px want = x < 8 ? At(src, x, y) : Px{0, 0, 0, 0};  // transparent pixels lose their colour
      ASSERT_EQ(At(back, x, y), want) << x << "," << y;
    }
  // 24-bit and 8-bit pictures become opaque layers.
  const Image rgb = drawtest::Solid(2, 2, 24, {10, 20, 30});
  EXPECT_EQ(LayerFromFreeImage(rgb.get(), false).Pixel(1, 1), (Rgba{10, 20, 30, 255}));
}

TEST(DrawLayer, GreyscaleFilter) {
  struct Case {
    Px in;
    uint8_t grey;
  };
  // The weights 77, 150 and 29 add up to 256, so white stays 255, and the division truncates:
  // green gives 150 * 255 / 256 = 149. The last case is 31640 / 256 = 123.
  const Case cases[] = {{{255, 0, 0, 255}, 76},
                        {{0, 255, 0, 255}, 149},
                        {{0, 0, 255, 255}, 28},
                        {{255, 255, 255, 255}, 255},
                        {{10, 200, 30, 255}, (77 * 10 + 150 * 200 + 29 * 30) / 256}};
  for (const auto& c : cases) {
    const Image src = drawtest::Solid(1, 1, 32, c.in);
    const Rgba got = LayerFromFreeImage(src.get(), true).Pixel(0, 0);
    EXPECT_EQ(got, (Rgba{c.grey, c.grey, c.grey, 255})) << drawtest::ToString(c.in);
  }
}

// The handover's constant alpha gives what drawing the layer with it onto a transparent
// layer gives.
TEST(DrawLayer, HandoverAlphaMatchesDrawLayer) {
  Layer a = Layer::Transparent(40, 30);
  {
    // The slanted triangle and the fractional rectangle leave partly covered edge pixels, and the
    // second colour is itself translucent. The comparison thus meets many alpha values, not just 0
    // and 255.
    Canvas vector(a, Canvas::Mode::Vector);
    vector.SetColor({200, 100, 50, 255});
    vector.AppendSvgPath("M 0 0 l 40 0 l -13 29 Z");
    vector.Fill();
    vector.SetColor({10, 220, 130, 160});
    vector.Rectangle(3.3, 4.6, 20.2, 11.7);
    vector.Fill();
  }
  // The values next to both ends, 1 and 254, are included because a rounding difference between
  // the two routes shows there too; no tolerance is allowed.
  for (int alpha : {0, 1, 37, 128, 200, 254, 255}) {
    Layer c = Layer::Transparent(40, 30);
    {
      Canvas raster(c, Canvas::Mode::Raster);
      raster.DrawLayer(a, alpha);
    }
    const Image viaLayer(LayerToFreeImage(c));
    const Image direct(LayerToFreeImage(a, alpha));
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(At(direct, x, y), At(viaLayer, x, y)) << "alpha " << alpha << " at " << x << "," << y;
  }
}

TEST(DrawLayer, RasterDrawingHasHardEdgesVectorSoft) {
  for (const auto mode : {Canvas::Mode::Raster, Canvas::Mode::Vector}) {
    Layer layer = Layer::Transparent(20, 20);
    {
      Canvas canvas(layer, mode);
      canvas.SetColor({255, 255, 255, 255});
      // The corners are (0, 0), (20, 7) and (7, 20), so all three edges are slanted and cut
      // through pixels.
      canvas.AppendSvgPath("M 0 0 l 20 7 l -13 13 Z");
      canvas.Fill();
    }
    bool partial = false;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const uint8_t alpha = layer.Pixel(x, y).a;
        partial |= alpha != 0 && alpha != 255;
      }
    // One partly covered pixel decides it, and the check works both ways: raster mode must leave
    // none, vector mode at least one.
    EXPECT_EQ(partial, mode == Canvas::Mode::Vector);
  }
}

}  // namespace
}  // namespace rv::draw
