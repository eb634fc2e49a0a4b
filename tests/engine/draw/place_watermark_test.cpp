// Placing a watermark (PlaceWatermark and the position table).
#include <gtest/gtest.h>

#include "draw_test_util.h"
#include "engine/steps/steps.h"
#include "engine/steps/watermark.h"

namespace rv {
namespace {

using drawtest::At;
using drawtest::Box;
using drawtest::Px;

// An opaque white mark on a black photo can be located by colour alone.
constexpr Px kBlack{0, 0, 0}, kWhite{255, 255, 255};

// Mode 1 makes placement read the text settings. Boundary 0 measures from the image edges, not
// from inside a frame.
Settings PlaceSettings(int position, int ox, int oy) {
  Settings s = drawtest::Defaults();
  s.DoWatermark = 1;
  s.TextPosition = static_cast<int8_t>(position);
  s.TextXOffset = ox;
  s.TextYOffset = oy;
  s.TextRotation = 0;
  s.TextBoundary = 0;
  return s;
}

// Placement is handed temporaries, so a test that needs its picture again for a comparison passes
// a clone.
Image CloneOfImage(const Image& img) { return Image(FreeImage_Clone(img.get())); }

Image OpaqueMark(int w, int h) { return drawtest::Solid(w, h, 32, {255, 255, 255, 255}); }

// Only fully white pixels count. Pixels blended with the black photo, such as the soft edge of a
// rotated mark, are left out, and with no white pixel the box is empty.
Box WhiteBox(const Image& img) {
  return drawtest::BoundingBox(img.get(), [](Px p) { return p == kWhite; });
}

Image Place(int w, int h, Image mark, const Settings& s) {
  return PlaceWatermark(drawtest::Solid(w, h, 24, kBlack), std::move(mark), w, h, s);
}

// The expected x and y are the top-left corner of the mark on the photo.
struct PositionCase {
  int position;
  int x, y;
};

// A 40 x 20 mark on a 200 x 100 image with offsets 10, 5.
TEST(PlaceWatermark, NinePositions) {
  // On the far sides the offset is subtracted: 200 - 40 - 10 = 150 and 100 - 20 - 5 = 75. A
  // centred axis ignores its offset: (200 - 40) / 2 = 80. Positions outside 0 to 8 fall back to
  // the corner (0, 0), without offsets.
  const PositionCase cases[] = {
      {0, 10, 5},  {1, 80, 5},  {2, 150, 5},  {3, 10, 40}, {4, 80, 40}, {5, 150, 40},
      {6, 10, 75}, {7, 80, 75}, {8, 150, 75}, {9, 0, 0},   {-1, 0, 0},
  };
  for (const auto& c : cases) {
    // The position table is checked on its own first, then through the painted pixels, which tells
    // a wrong table from a wrong paste.
    EXPECT_EQ(PositionWatermark(c.position, 200, 100, 40, 20, 10, 5), (MarkPosition{c.x, c.y})) << c.position;
    const Image out = Place(200, 100, OpaqueMark(40, 20), PlaceSettings(c.position, 10, 5));
    ASSERT_TRUE(out) << c.position;
    EXPECT_EQ(out.Bpp(), 24u);
    EXPECT_EQ(WhiteBox(out), (Box{c.x, c.y, 40, 20})) << c.position << " " << drawtest::ToString(WhiteBox(out));
  }
}

TEST(PlaceWatermark, CentreDivisionTruncatesTowardZero) {
  // Rounding down instead would give -3 and -2.
  EXPECT_EQ(PositionWatermark(4, 10, 10, 15, 13, 0, 0), (MarkPosition{-2, -1}));  // -5/2, -3/2
  EXPECT_EQ(PositionWatermark(4, 101, 51, 40, 20, 0, 0), (MarkPosition{30, 15}));
}

TEST(PlaceWatermark, MiddleCentreIgnoresOffsetsButCropsWithThem) {
  const Image out = Place(100, 100, OpaqueMark(60, 60), PlaceSettings(4, 50, 50));
  ASSERT_TRUE(out);
  // The offsets leave 50 x 50 of room, so the 60 x 60 mark loses 10 each way; the corner is then
  // (100 - 50) / 2 = 25.
  EXPECT_EQ(WhiteBox(out), (Box{25, 25, 50, 50}));  // cropped to 100 - 50, centred
}

TEST(PlaceWatermark, FrameBoundaryWithoutFrameIsImage) {
  Settings s = PlaceSettings(8, 10, 10);
  s.TextBoundary = 1;
  s.DoFrame = 0;
  // The band widths are set on purpose while the frame is off. If they were still used, the mark
  // would sit 20 further in, at x 130 instead of 150.
  s.SolidLeft = s.SolidRight = s.SolidTop = s.SolidBottom = 20;
  const Image framed = Place(200, 100, OpaqueMark(40, 20), s);
  s.TextBoundary = 0;
  const Image plain = Place(200, 100, OpaqueMark(40, 20), s);
  EXPECT_EQ(WhiteBox(framed), (Box{150, 70, 40, 20}));
  EXPECT_EQ(WhiteBox(framed), WhiteBox(plain));
}

TEST(PlaceWatermark, FrameBoundaryInsetsByTheFrame) {
  // The bands leave an inner area of 150 x 85. The mark is placed in that area and then shifted by
  // the left and top bands: position 8 gives 150 - 40 - 3 + 20 = 127 across. In the centre, 65 / 2
  // truncates to 32, so y is 42.
  const PositionCase cases[] = {
      {0, 20 + 3, 10 + 4},  // inset (L, T) plus offsets
      {8, (200 - 50) - 40 - 3 + 20, (100 - 15) - 20 - 4 + 10},
      {4, (150 - 40) / 2 + 20, (85 - 20) / 2 + 10},
  };
  for (const auto& c : cases) {
    Settings s = PlaceSettings(c.position, 3, 4);
    s.TextBoundary = 1;
    s.DoFrame = 1;
    s.SolidLeft = 20;
    s.SolidRight = 30;
    s.SolidTop = 10;
    s.SolidBottom = 5;
    const Image out = Place(200, 100, OpaqueMark(40, 20), s);
    EXPECT_EQ(WhiteBox(out), (Box{c.x, c.y, 40, 20})) << c.position;
  }
}

TEST(PlaceWatermark, ImageSettingsForImageWatermarks) {
  // The text position and offsets stay at zero. If image marks read them by mistake, the mark
  // would land at (0, 0) and not at (83, 9).
  Settings s = PlaceSettings(0, 0, 0);
  s.DoWatermark = 2;
  s.ImagePosition = 2;
  s.ImageXOffset = 7;
  s.ImageYOffset = 9;
  const Image out = Place(100, 50, OpaqueMark(10, 10), s);
  EXPECT_EQ(WhiteBox(out), (Box{100 - 10 - 7, 9, 10, 10}));
}

TEST(PlaceWatermark, Rotation90TurnsTheMark) {
  Settings s = PlaceSettings(0, 0, 0);
  s.TextRotation = 90;
  const Image out = Place(300, 300, OpaqueMark(200, 40), s);
  ASSERT_TRUE(out);
  // The turned mark is 40 x 200, and it is this new size that is placed, so its corner still meets
  // the photo's corner.
  EXPECT_EQ(WhiteBox(out), (Box{0, 0, 40, 200}));
}

TEST(PlaceWatermark, RotationKeepsCornersTransparent) {
  Settings s = PlaceSettings(0, 0, 0);
  s.TextRotation = 45;
  const Image out = Place(200, 200, OpaqueMark(60, 60), s);
  ASSERT_TRUE(out);
  const Box box = WhiteBox(out);
  // The bound stays below 60 * 1.414, about 85, because the tips of the turned square are only
  // partly covered and so not fully white.
  EXPECT_GT(box.w, 80);  // the diagonal of 60 is about 85
  EXPECT_EQ(At(out, 0, 0), kBlack);
  EXPECT_EQ(At(out, box.x + box.w / 2, box.y + box.h / 2), kWhite);
  // Rotations outside 1..359 do nothing.
  for (int angle : {0, 360, -90, 720}) {
    s.TextRotation = angle;
    EXPECT_EQ(WhiteBox(Place(300, 300, OpaqueMark(200, 40), s)), (Box{0, 0, 200, 40})) << angle;
  }
}

TEST(PlaceWatermark, CropsToTheRoomLeft) {
  const Image out = Place(100, 80, OpaqueMark(150, 120), PlaceSettings(0, 10, 10));
  ASSERT_TRUE(out);
  // The room left is 100 - 10 by 80 - 10.
  EXPECT_EQ(WhiteBox(out), (Box{10, 10, 90, 70}));
}

TEST(PlaceWatermark, RefusedPasteLeavesImage) {
  // Negative offsets: the paste would start outside, FreeImage refuses it.
  const Image out = Place(100, 80, OpaqueMark(20, 20), PlaceSettings(0, -5, 3));
  ASSERT_TRUE(out);
  EXPECT_EQ(out.Bpp(), 24u);
  EXPECT_EQ(WhiteBox(out), Box{});
  // This is the smallest int, written as a subtraction because 2147483648 does not fit an int.
  // Position 8 subtracts the offset, and 100 - 20 + 2147483648 exceeds a 32-bit int, so positions
  // need a wider type.
  const Image far = Place(100, 80, OpaqueMark(20, 20), PlaceSettings(8, -2147483647 - 1, -2147483647 - 1));
  ASSERT_TRUE(far);
  EXPECT_EQ(WhiteBox(far), Box{});
}

struct NothingLeftCase {
  int ox, oy;
};

// Offsets that leave nothing of the mark: the step yields no image.
TEST(PlaceWatermark, NothingLeftGivesNoImage) {
  // An offset equal to the photo's width or height already leaves zero pixels, and one such axis
  // is enough: in the last case the negative y offset does not bring the mark back.
  const NothingLeftCase cases[] = {{100, 0}, {0, 80}, {500, 500}, {2147483647, 2147483647}, {101, -3}};
  for (const auto& c : cases) {
    EXPECT_FALSE(Place(100, 80, OpaqueMark(20, 20), PlaceSettings(0, c.ox, c.oy))) << c.ox << "," << c.oy;
  }
}

TEST(PlaceWatermark, TranslucentMarkBlends) {
  const Image out = Place(50, 50, drawtest::Solid(10, 10, 32, {255, 255, 255, 128}), PlaceSettings(0, 0, 0));
  ASSERT_TRUE(out);
  EXPECT_EQ(At(out, 5, 5), (Px{127, 127, 127}));  // FreeImage_Composite: (128 * 255) >> 8
  EXPECT_EQ(At(out, 20, 20), kBlack);
}

// The placement the plain way: a full-size transparent canvas, the mark pasted as is, one
// composite of the whole image.
Image ReferencePlace(const Image& image, const Image& mark, int x, int y) {
  const Image canvas(
      FreeImage_AllocateT(FIT_BITMAP, static_cast<int>(image.Width()), static_cast<int>(image.Height()), 32, 0, 0, 0));
  // An alpha above 255 makes FreeImage copy the pixels without blending, so the mark's own alpha
  // channel reaches the canvas intact for the composite.
  FreeImage_Paste(canvas.get(), mark.get(), x, y, 256);
  return Image(FreeImage_Composite(canvas.get(), FALSE, nullptr, image.get()));
}

TEST(PlaceWatermark, RegionCompositeMatchesFullCanvas) {
  // Colours peak at 29 * 8 = 232 and 16 * 15 = 240, within a byte, while the alpha varies from
  // pixel to pixel, so blending is compared at many strengths.
  const Image mark = drawtest::Make(30, 17, 32, [](int x, int y) {
    return Px{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 15), 200,
              static_cast<uint8_t>((x * 37 + y * 11) % 256)};
  });
  // With offsets 4 and 6 the room is 86 x 54, so the 30 x 17 mark is not cropped at any position.
  // The reference does no cropping and would differ otherwise.
  for (int position = 0; position < 9; ++position) {
    const Image photo = drawtest::Pattern(90, 60);
    const MarkPosition at = PositionWatermark(position, 90, 60, 30, 17, 4, 6);
    const Image expected = ReferencePlace(photo, mark, static_cast<int>(at.x), static_cast<int>(at.y));
    const Image out = PlaceWatermark(CloneOfImage(photo), CloneOfImage(mark), 90, 60, PlaceSettings(position, 4, 6));
    ASSERT_TRUE(out);
    EXPECT_TRUE(drawtest::SameRgb(out, expected)) << position;
  }
}

TEST(PlaceWatermark, ReferenceSizeOtherThanImageFails) {
  EXPECT_FALSE(PlaceWatermark(drawtest::Solid(20, 20, 24, kBlack), OpaqueMark(5, 5), 30, 20, PlaceSettings(0, 0, 0)));
  // Here the sizes match, but the photo is 32-bit, and that alone makes placement return no image.
  EXPECT_FALSE(PlaceWatermark(drawtest::Solid(20, 20, 32, kBlack), OpaqueMark(5, 5), 20, 20, PlaceSettings(0, 0, 0)));
}

}  // namespace
}  // namespace rv
