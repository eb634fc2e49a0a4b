// The watermark font: face resolution, loading, size.
#include "engine/draw/font.h"

#include <gtest/gtest.h>

#include "draw_test_util.h"
#include "engine/draw/layer.h"
#include "engine/steps/steps.h"
#include "engine/steps/watermark.h"

namespace rv::draw {
namespace {

struct ResolveCase {
  const char* face;
  const char* family;  // nullptr: cannot be loaded
};

// The expected names are real families, so the machine running this needs the Liberation and
// DejaVu fonts installed.
TEST(Font, ResolvesFaces) {
  const ResolveCase cases[] = {
      {"Arial", "Liberation Sans"},           // metric alias
      {"ARIAL", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Liberation Sans", "Liberation Sans"},  // installed, any letter case
      {"liberation serif", "Liberation Serif"},
      {"DejaVu Sans", "DejaVu Sans"},
      {"Tahoma", "DejaVu Sans"},               // our own stand-ins
      {"Verdana", "DejaVu Sans"},
      {"verdana", "DejaVu Sans"},
      {"MS Shell Dlg", "DejaVu Sans"},
      {"NoSuchFont", nullptr},                 // fontconfig's silent fallback does not count
      {"Comic Sans MS", nullptr},
      {"sans-serif", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = ResolveFontFamily(c.face);
    if (c.family) {
      ASSERT_TRUE(got.has_value()) << c.face;
      EXPECT_EQ(*got, c.family) << c.face;
    } else {
      EXPECT_FALSE(got.has_value()) << c.face << " -> " << got.value_or("");
    }
  }
  // Only success is checked, because the family depends on which fonts are installed.
  EXPECT_TRUE(ResolveFontFamily("Helvetica").has_value());  // Nimbus Sans or Liberation Sans
}

TEST(Font, PixelHeightAt96Dpi) {
  // Pixels are points * 96 / 72, rounded and kept within 1 to 65535: 14 gives 18.67, so 19, and 10
  // gives 13.33, so 13. 49151 reaches the limit by rounding 65534.67, and two billion points must
  // not overflow on the way to it.
  const std::pair<int32_t, int> cases[] = {{14, 19}, {12, 16}, {9, 12}, {10, 13}, {72, 96}, {1, 1}, {0, 1}, {-5, 1},
                                           {2000000000, 65535}, {49151, 65535}, {49150, 65533}};
  for (auto [points, pixels] : cases) EXPECT_EQ(FontPixelHeight(points), pixels) << points;
}

TEST(Font, LoadsStyles) {
  FontRequest request{"Arial", 14};
  const auto regular = Font::Load(request);
  ASSERT_TRUE(regular);
  EXPECT_EQ(regular->Family(), "Liberation Sans");
  EXPECT_EQ(regular->PixelHeight(), 19);
  request.bold = true;
  const auto bold = Font::Load(request);
  ASSERT_TRUE(bold);
  request.italic = true;
  request.underline = true;
  request.strikeout = true;
  ASSERT_TRUE(Font::Load(request));
  // An unknown face gives no font at all, not a substitute.
  EXPECT_FALSE(Font::Load(FontRequest{"NoSuchFont", 14}));

  // The layer only provides a canvas to measure on. At 10 pixels it is lower than the text, so the
  // result must not be clipped to it.
  Layer layer = Layer::Transparent(10, 10);
  const Canvas raster(layer, Canvas::Mode::Raster);
  const auto plain = raster.MeasureText(*regular, "Watermark");
  const auto heavy = raster.MeasureText(*bold, "Watermark");
  EXPECT_GT(plain.width, 0);
  EXPECT_GT(heavy.width, plain.width);  // the bold face is really used
  EXPECT_GE(plain.height, 19);           // logical height: ascent + descent
}

// The watermark font is shared by the whole process, so the order of load, inspect and free
// matters here.
TEST(Font, ProcessWideWatermarkFont) {
  Settings s = drawtest::Defaults();
  s.Font = "Arial";
  s.FontStyle = 3;   // BOLDITALIC
  s.FontEffect = 1;  // UNDERLINE
  EXPECT_TRUE(overlay::LoadWatermarkFont(s));
  EXPECT_TRUE(overlay::WatermarkFontLoaded());
  // Stops the test before the pointer is used below.
  ASSERT_NE(WatermarkFont(), nullptr);
  EXPECT_TRUE(WatermarkFont()->Request().bold);
  EXPECT_TRUE(WatermarkFont()->Request().italic);
  EXPECT_TRUE(WatermarkFont()->Request().underline);
  EXPECT_FALSE(WatermarkFont()->Request().strikeout);
  s.Font = "Tahoma";
  s.FontStyle = 0;
  s.FontEffect = 2;
  // Loads over the font still held, without freeing it first; the request read next must be the
  // new one.
  EXPECT_TRUE(overlay::LoadWatermarkFont(s));
  EXPECT_TRUE(WatermarkFont()->Request().strikeout);
  // Freed before the failing load, so that the check after it cannot be met by a leftover Tahoma.
  overlay::FreeWatermarkFont();
  EXPECT_FALSE(overlay::WatermarkFontLoaded());
  s.Font = "NoSuchFont";
  EXPECT_FALSE(overlay::LoadWatermarkFont(s));
  EXPECT_FALSE(overlay::WatermarkFontLoaded());
  // Runs with no font loaded, and leaves none behind for tests that follow in the same process.
  overlay::FreeWatermarkFont();
}

}  // namespace
}  // namespace rv::draw
