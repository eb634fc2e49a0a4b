// Rendering the text watermark.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "draw_test_util.h"
#include "engine/draw/font.h"
#include "engine/draw/layer.h"
#include "engine/steps/steps.h"
#include "engine/steps/watermark.h"

namespace rv {
namespace {

using drawtest::At;
using drawtest::Px;

// Opaque white on opaque black without antialiasing, so a text pixel is exactly {255, 255, 255,
// 255} and InkRows can look for it by equality. Tests change single fields on their own copy.
Settings TextSettings() {
  Settings s = drawtest::Defaults();
  s.DoWatermark = 1;
  s.Font = "Arial";
  s.FontSize = 14;
  s.FontColor = "FFFFFF";
  s.TextOpacity = 255;
  s.BackColor = "000000";
  s.BackOpacity = 255;
  s.TextAntialiasing = 0;
  s.TextAlignment = 0;
  s.TextPadding = 5;
  s.FontLeading = 4;
  return s;
}

// The point size that counts is the one given here: tests pass 20, 300 or more while
// Settings::FontSize stays at 14.
std::unique_ptr<draw::Font> ArialFont(int points = 14) { return draw::Font::Load({"Arial", points}); }

// Measures in raster mode, matching TextAntialiasing 0, so expected box sizes follow the font
// found on the machine instead of fixed numbers. The 10x10 layer is there to construct the canvas
// and does not limit the result: a text over 32767 pixels wide is measured with it too.
draw::Canvas::TextSize RasterSize(const draw::Font& font, std::string_view text) {
  draw::Layer layer = draw::Layer::Transparent(10, 10);
  const draw::Canvas raster(layer, draw::Canvas::Mode::Raster);
  return raster.MeasureText(font, text);
}

// Rows holding at least one pixel of the text colour (white).
std::vector<int> InkRows(const Image& mark, int from, int to) {
  // The range is half open, [from, to), and the rows come out in ascending order.
  std::vector<int> rows;
  for (int y = from; y < to; ++y)
    for (int x = 0; x < static_cast<int>(mark.Width()); ++x)
      if (At(mark, x, y) == Px{255, 255, 255, 255}) {
        rows.push_back(y);
        // One white pixel settles the row; going on would list the same row several times.
        break;
      }
  return rows;
}

TEST(TextWatermark, SplitsAtEolInAnyCase) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitWatermarkLines("one"), (Lines{"one"}));
  // Empty text is still one line, an empty one, not an empty list.
  EXPECT_EQ(SplitWatermarkLines(""), (Lines{""}));
  EXPECT_EQ(SplitWatermarkLines("a%eol%b"), (Lines{"a", "b"}));
  // A marker at the very end opens one more line, which stays empty: three markers give three
  // lines plus the one after the last.
  EXPECT_EQ(SplitWatermarkLines("a%EOL%b%Eol%c%eOl%"), (Lines{"a", "b", "c", ""}));
  EXPECT_EQ(SplitWatermarkLines("%eol%%eol%"), (Lines{"", "", ""}));
  // A broken marker, or one without its closing percent sign, is ordinary text.
  EXPECT_EQ(SplitWatermarkLines("a%eo%l%b %eol"), (Lines{"a%eo%l%b %eol"}));
}

TEST(TextWatermark, AlignLineX) {
  struct Case {
    int alignment, padding, line, box, x;
  };
  // Left gives the padding itself. Centre gives (box - line) / 2 with halves rounded away from
  // zero and ignores the padding: (100 - 29) / 2 = 35.5 becomes 36, and a line wider than its box
  // starts at a negative x. Right gives box - line - padding, 100 - 30 - 5 = 65. Values outside 0
  // to 2 give 0.
  const Case cases[] = {
      {0, 5, 30, 100, 5},    {0, 0, 30, 100, 0},   {1, 5, 30, 100, 35},  {1, 5, 31, 100, 35},  // 34.5 -> 35
      {1, 5, 29, 100, 36},   {1, 9, 100, 100, 0},  {1, 0, 121, 100, -11},                        // -10.5 -> -11
      {2, 5, 30, 100, 65},   {2, 0, 30, 100, 70},  {3, 5, 30, 100, 0},   {-1, 5, 30, 100, 0},
  };
  Settings s = TextSettings();
  for (const auto& c : cases) {
    s.TextAlignment = static_cast<int8_t>(c.alignment);
    s.TextPadding = c.padding;
    EXPECT_EQ(AlignLineX(c.line, c.box, s), c.x) << c.alignment << " " << c.line << " " << c.box;
  }
}

TEST(TextWatermark, TwoLineBoxAndSecondLineOffset) {
  const auto font = ArialFont();
  ASSERT_TRUE(font);
  const Settings s = TextSettings();
  const auto size = RasterSize(*font, "HH");
  // With several lines each line is at least 10 pixels high, so the expected height needs the same
  // floor.
  const int lineH = std::max(10, size.height);
  const int lineStep = lineH + s.FontLeading;
  const Image mark = RenderTextWatermark(s, "HH%eol%HH", *font);
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark.Bpp(), 32u);
  // The leading stands between the lines and not after the last one. With a line height of 16 this
  // is 16 + (16 + 4) + 2 * 5 = 46.
  EXPECT_EQ(static_cast<int>(mark.Height()), lineH + (lineH + s.FontLeading) + 2 * s.TextPadding);
  EXPECT_EQ(static_cast<int>(mark.Width()), std::max(10, size.width) + 2 * s.TextPadding);

  // The second line's ink is the first line's, lineStep lower.
  const int split = s.TextPadding + lineStep;
  // The split lies where the second line's cell begins, so the leading between the lines belongs
  // to the first range.
  const auto first = InkRows(mark, 0, split);
  const auto second = InkRows(mark, split, static_cast<int>(mark.Height()));
  // Two empty lists would pass the comparison below without any text drawn.
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i], first[i] + lineStep);
  // The top padding holds no ink.
  EXPECT_GE(first.front(), s.TextPadding);
}

TEST(TextWatermark, EolMarkerCaseDoesNotMatter) {
  const auto font = ArialFont();
  const Settings s = TextSettings();
  // The lower-case marker is the reference; the other spellings must give the same picture, not
  // just the same number of lines.
  const Image lower = RenderTextWatermark(s, "Ab%eol%Cd", *font);
  for (const char* text : {"Ab%EOL%Cd", "Ab%Eol%Cd"}) {
    const Image other = RenderTextWatermark(s, text, *font);
    ASSERT_TRUE(other);
    EXPECT_EQ(other.Height(), lower.Height()) << text;
    EXPECT_TRUE(drawtest::SameRgb(other, lower)) << text;
  }
}

TEST(TextWatermark, SingleLineHasNoMinimumWidth) {
  const auto font = ArialFont();
  Settings s = TextSettings();
  s.TextPadding = 3;
  const auto dot = RasterSize(*font, ".");
  // The dot has to be narrower than the 10-pixel floor, or the widths below could not tell whether
  // the floor was applied.
  ASSERT_LT(dot.width, 10);
  const Image single = RenderTextWatermark(s, ".", *font);
  ASSERT_TRUE(single);
  // The 6 is the padding of 3 on both sides.
  EXPECT_EQ(static_cast<int>(single.Width()), dot.width + 6);
  EXPECT_EQ(static_cast<int>(single.Height()), dot.height + 6);
  // Two lines are at least 10 wide.
  const Image two = RenderTextWatermark(s, ".%eol%.", *font);
  ASSERT_TRUE(two);
  EXPECT_EQ(static_cast<int>(two.Width()), 10 + 6);
}

TEST(TextWatermark, RightAlignmentDoesNotMoveASingleLine) {
  const auto font = ArialFont();
  Settings s = TextSettings();
  const Image left = RenderTextWatermark(s, "Hello", *font);
  s.TextAlignment = 2;
  const Image right = RenderTextWatermark(s, "Hello", *font);
  // The box of a single line is the line plus twice the padding, so box - line - padding comes
  // back to the padding, which is the left-aligned x.
  EXPECT_TRUE(drawtest::SameRgb(left, right));
  // With two lines the shorter first line moves right by box - line - 2 * padding.
  const auto narrow = RasterSize(*font, "H");
  const auto wide = RasterSize(*font, "HHHHHH");
  // Changes the shared settings on each call, so the alignment holds until the next one.
  const auto firstLineInk = [&](int alignment) {
    s.TextAlignment = static_cast<int8_t>(alignment);
    const Image m = RenderTextWatermark(s, "H%eol%HHHHHH", *font);
    const int lineStep = std::max(10, narrow.height) + s.FontLeading;
    // Cuts off everything from the second line down. Its wide text would otherwise decide the
    // bounding box under either alignment.
    Image top(FreeImage_Copy(m.get(), 0, 0, static_cast<int>(m.Width()), s.TextPadding + lineStep));
    return drawtest::BoundingBox(top.get(), [](Px p) { return p == Px{255, 255, 255, 255}; });
  };
  const drawtest::Box leftInk = firstLineInk(0), rightInk = firstLineInk(2);
  ASSERT_GT(leftInk.w, 0);
  const int boxW = wide.width + 2 * s.TextPadding;
  // The right-aligned x less the left-aligned x. With widths 60 and 10 and padding 5 the box is
  // 70, the first line moves from 5 to 55 and the shift is 50. Any gap between a glyph's origin
  // and its ink cancels out in the difference.
  EXPECT_EQ(rightInk.x - leftInk.x, (boxW - narrow.width - s.TextPadding) - s.TextPadding);
  EXPECT_EQ(rightInk.y, leftInk.y);
}

// Raster text: hard edges, every pixel either the background or the text colour, each
// with its own alpha.
TEST(TextWatermark, RasterTextTwoColoursOwnAlpha) {
  const auto font = ArialFont();
  struct Case {
    const char* fc;
    int fa;
    const char* bc;
    int ba;
    Px text, back;
  };
  // The second row shows that text replaces the background instead of blending with it: alpha 200
  // over alpha 100 stays 200. In the last row a background of opacity 0 reads back as all zeros,
  // although its colour is set to white.
  const Case cases[] = {
      {"FFFFFF", 255, "000000", 255, {255, 255, 255, 255}, {0, 0, 0, 255}},
      {"FF0000", 200, "0000FF", 100, {255, 0, 0, 200}, {0, 0, 255, 100}},
      {"FFFFFF", 255, "000000", 1, {255, 255, 255, 255}, {0, 0, 0, 1}},
      {"00FF00", 255, "FFFFFF", 0, {0, 255, 0, 255}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Settings s = TextSettings();
    s.FontColor = c.fc;
    s.TextOpacity = c.fa;
    s.BackColor = c.bc;
    s.BackOpacity = c.ba;
    const Image mark = RenderTextWatermark(s, "Watermark%eol%gjq", *font);
    ASSERT_TRUE(mark);
    std::set<std::string> seen;
    for (int y = 0; y < static_cast<int>(mark.Height()); ++y)
      for (int x = 0; x < static_cast<int>(mark.Width()); ++x) seen.insert(drawtest::ToString(At(mark, x, y)));
    // Set equality works both ways: a blended edge pixel adds a third entry, and missing text or
    // background leaves one out.
    EXPECT_EQ(seen, (std::set<std::string>{drawtest::ToString(c.text), drawtest::ToString(c.back)})) << c.fc;
  }
}

TEST(TextWatermark, AntialiasedTextBlendsLayers) {
  const auto font = ArialFont(20);
  Settings s = TextSettings();
  s.TextAntialiasing = 1;
  const Image mark = RenderTextWatermark(s, "Watermark", *font);
  ASSERT_TRUE(mark);
  bool white = false, grey = false;
  for (int y = 0; y < static_cast<int>(mark.Height()); ++y)
    for (int x = 0; x < static_cast<int>(mark.Width()); ++x) {
      const Px p = At(mark, x, y);
      EXPECT_EQ(p.a, 255);  // both layers opaque
      // White on black gives equal channels, so red alone tells text, background and edge apart.
      white |= p.r == 255;
      grey |= p.r > 0 && p.r < 255;
    }
  EXPECT_TRUE(white);
  EXPECT_TRUE(grey);  // soft edges
  // The corner lies in the padding, where no glyph reaches.
  EXPECT_EQ(At(mark, 0, 0), (Px{0, 0, 0, 255}));

  // With a transparent background the alpha channel shows the text's coverage alone, so its
  // maximum is the text opacity.
  s.BackOpacity = 0;
  s.TextOpacity = 128;
  const Image faint = RenderTextWatermark(s, "Watermark", *font);
  ASSERT_TRUE(faint);
  EXPECT_EQ(At(faint, 0, 0).a, 0);
  int maxAlpha = 0;
  for (int y = 0; y < static_cast<int>(faint.Height()); ++y)
    for (int x = 0; x < static_cast<int>(faint.Width()); ++x) maxAlpha = std::max<int>(maxAlpha, At(faint, x, y).a);
  // One step of tolerance leaves room for rounding in the blend.
  EXPECT_NEAR(maxAlpha, 128, 1);
}

TEST(TextWatermark, UnderlineWidensTheInk) {
  auto plain = ArialFont();
  auto underlined = draw::Font::Load({"Arial", 14, false, false, true, false});
  ASSERT_TRUE(underlined);
  Settings s = TextSettings();
  // Counts rows, not columns. The letters "ooo" have no descenders, so an underline below them
  // adds rows of its own.
  const auto inkRows = [&](const draw::Font& f) {
    const Image m = RenderTextWatermark(s, "ooo", f);
    return InkRows(m, 0, static_cast<int>(m.Height())).size();
  };
  EXPECT_GT(inkRows(*underlined), inkRows(*plain));
}

struct NoMarkCase {
  const char* name;
  const char* text;
  int padding, leading, points;
};

// Boxes Cairo cannot make (beyond 32767 pixels) or that are not there at all: no mark.
TEST(TextWatermark, ImpossibleBoxesGiveNoMark) {
  // The box is the text plus twice the padding: 2 * 20000 passes the limit, and -100 takes 200
  // pixels away and leaves less than nothing. Three lines apply the leading twice, here -2000.
  // Twice 2147483647 does not fit an int, so the size must not wrap round to something that looks
  // valid. The 300-point row gets its text in the loop.
  const NoMarkCase cases[] = {
      {"40000-pixel padding", "A", 20000, 0, 14},
      {"40000-pixel text", "", 0, 0, 300},
      {"negative padding", "A", -100, 0, 14},
      {"huge negative padding", "A", -2147483647 - 1, 0, 14},
      {"negative leading", "A%eol%B%eol%C", 0, -1000, 14},
      {"huge padding", "A", 2147483647, 0, 14},
      {"empty text", "", 0, 0, 14},
      {"giant font", "A", 0, 0, 2000000000},
      {"40000-pixel font", "A", 0, 0, 30000},
  };
  std::string wide(120, 'W');
  for (const auto& c : cases) {
    Settings s = TextSettings();
    s.TextPadding = c.padding;
    s.FontLeading = c.leading;
    const auto font = ArialFont(c.points);
    const std::string text = c.points == 300 ? wide : c.text;
    // Makes sure that this text really is beyond the limit with the font in use.
    if (c.points == 300) ASSERT_GT(RasterSize(*font, text).width, 32767);
    EXPECT_FALSE(RenderTextWatermark(s, text, *font)) << c.name;
  }
}

TEST(TextWatermark, SlightlyNegativePaddingStillDraws) {
  const auto font = ArialFont();
  Settings s = TextSettings();
  // Takes 4 pixels off each dimension, which still leaves a box to draw in.
  s.TextPadding = -2;
  const Image mark = RenderTextWatermark(s, "Hello%eol%World", *font);
  ASSERT_TRUE(mark);
  EXPECT_GT(mark.Width(), 0u);
}

TEST(TextWatermark, StepWithoutFontOrWithHugeBoxKeepsImage) {
  Settings s = TextSettings();
  // The step takes no font argument but uses the one loaded by LoadWatermarkFont, so a font left
  // by another test has to go first.
  overlay::FreeWatermarkFont();
  Image out = overlay::WatermarkStep(drawtest::Solid(50, 40, 32, {9, 9, 9}), 50, 40, s, PlaceholderValues{});
  ASSERT_TRUE(out);
  // Even without a mark the 32-bit picture comes back with 24 bits.
  EXPECT_EQ(out.Bpp(), 24u);
  EXPECT_EQ(At(out, 45, 35), (Px{9, 9, 9}));

  ASSERT_TRUE(overlay::LoadWatermarkFont(s));
  s.TextPadding = 20000;  // a 40000-pixel box
  out = overlay::WatermarkStep(drawtest::Solid(50, 40, 24, {9, 9, 9}), 50, 40, s, PlaceholderValues{});
  ASSERT_TRUE(out);
  // BoundingBox gives a default Box when no pixel matches, so this says that the picture is
  // untouched.
  EXPECT_EQ(drawtest::BoundingBox(out.get(), [](Px p) { return p != Px{9, 9, 9}; }), drawtest::Box{});
  overlay::FreeWatermarkFont();
}

// A picture wider than the drawing layer's limit still gets its mark, at the far corner.
TEST(TextWatermark, PictureBeyondTheLayerLimitIsMarked) {
  Settings s = TextSettings();
  s.WatermarkText = "Rawvelin";
  s.TextPosition = 8;
  s.TextXOffset = 10;
  s.TextYOffset = 10;
  ASSERT_TRUE(overlay::LoadWatermarkFont(s));
  const Image out = overlay::WatermarkStep(drawtest::Solid(40000, 100, 24, {9, 9, 9}), 40000, 100, s, PlaceholderValues{});
  // Released before the assertions, since a failing ASSERT leaves the test at once and would keep
  // the font loaded.
  overlay::FreeWatermarkFont();
  ASSERT_TRUE(out);
  const auto box = drawtest::BoundingBox(out.get(), [](Px p) { return p != Px{9, 9, 9}; });
  ASSERT_GT(box.w, 20);
  // The opaque black background differs from the picture, so the box found is the whole mark with
  // its padding. It must end at x = 39990 and y = 90.
  EXPECT_EQ(box.x + box.w, 40000 - 10);
  EXPECT_EQ(box.y + box.h, 100 - 10);
}

// The default look: bottom right, 10 pixels from the edges, background at opacity 1.
TEST(TextWatermark, DefaultSettingsSitBottomRight) {
  Settings s = drawtest::Defaults();
  s.DoWatermark = 1;
  s.WatermarkText = "Rawvelin";
  ASSERT_TRUE(overlay::LoadWatermarkFont(s));
  const Image out = overlay::WatermarkStep(drawtest::Solid(300, 200, 24, {128, 128, 128}), 300, 200, s, PlaceholderValues{});
  ASSERT_TRUE(out);
  const auto box = drawtest::BoundingBox(out.get(), [](Px p) { return p != Px{128, 128, 128}; });
  ASSERT_GT(box.w, 0);
  EXPECT_EQ(box.x + box.w, 300 - 10);
  EXPECT_EQ(box.y + box.h, 200 - 10);
  // The mark's own corner, where only background lies: 128 * 254 / 255 = 127.5 less a trace,
  // stored as 127. That single step is also what lets the bounding box above find the mark's
  // edges.
  EXPECT_EQ(At(out, box.x, box.y), (Px{127, 127, 127}));  // black at 1/255: almost invisible
  overlay::FreeWatermarkFont();
}

// The step expands the text from the values it is given.
TEST(TextWatermark, StepExpandsFromTheGivenValues) {
  Settings s = TextSettings();
  ASSERT_TRUE(overlay::LoadWatermarkFont(s));
  const auto step = [&s](const char* text, const PlaceholderValues& names) {
    s.WatermarkText = text;
    return overlay::WatermarkStep(drawtest::Solid(200, 60, 24, {9, 9, 9}), 200, 60, s, names);
  };
  PlaceholderValues names;
  names.InputFile = "/photos/Beach.cr2";
  // The placeholder drops the folder and the extension, so the result must match the literal text
  // "Beach".
  const Image expanded = step("%filename%", names);
  const Image literal = step("Beach", names);
  names.InputFile = "/photos/Mountain.cr2";
  const Image other = step("%filename%", names);
  overlay::FreeWatermarkFont();
  ASSERT_TRUE(expanded && literal && other);
  // Needed before the comparison: two pictures without any mark would be equal as well.
  EXPECT_NE(drawtest::BoundingBox(expanded.get(), [](Px p) { return p != Px{9, 9, 9}; }), drawtest::Box{});
  EXPECT_TRUE(drawtest::SameRgb(expanded, literal));
  // A new InputFile in the same values object changes the mark, so nothing is kept from the
  // earlier call.
  EXPECT_FALSE(drawtest::SameRgb(expanded, other));
}

}  // namespace
}  // namespace rv
