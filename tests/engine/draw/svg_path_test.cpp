// The SVG path subset of the drawing module (engine/draw/svg_path.h).
#include "engine/draw/svg_path.h"

#include <gtest/gtest.h>

#include "engine/steps/frame.h"

namespace rv::draw {
namespace {

using Ops = std::vector<PathOp>;
constexpr PathOp Move(double x, double y) { return {PathOp::MoveTo, x, y}; }
constexpr PathOp Line(double x, double y) { return {PathOp::LineTo, x, y}; }
constexpr PathOp Close() { return {PathOp::Close}; }

struct PathCase {
  const char* text;
  Ops ops;
};

TEST(SvgPath, ParsesCases) {
  const PathCase cases[] = {
      {"", {}},
      {"M 1 2", {Move(1, 2)}},
      {"M 0 0 l 10 0 l 0 5 Z", {Move(0, 0), Line(10, 0), Line(10, 5), Close()}},
      {"M 3 4 l -1 -2 z", {Move(3, 4), Line(2, 2), Close()}},
      {"M1,2l3,4Z", {Move(1, 2), Line(4, 6), Close()}},
      {"M 0 0 l 1.5 0.25", {Move(0, 0), Line(1.5, 0.25)}},
      {"M 0 0 l 1 1 2 2", {Move(0, 0), Line(1, 1), Line(3, 3)}},  // repeated pairs
      {"M 0 0 l --5 0", {Move(0, 0), Line(5, 0)}},                // doubled minus: negated negative
      {"M 0 0 l -+-2 ---3", {Move(0, 0), Line(2, -3)}},
      {"M 10 10 l 5 0 C 1 2 3 4 5 6 l 1 1", {Move(10, 10), Line(15, 10)}},     // unknown command ends it
      {"M 10 10 L 5 5", {Move(10, 10)}},                                       // only relative lines
      {"M 0 0 l 5", {Move(0, 0)}},                                             // missing number
      {"M 0 0 l - 5 3", {Move(0, 0)}},                                         // sign without digits
      {"M 0 0 l 1 1 Z l 2 0", {Move(0, 0), Line(1, 1), Close(), Line(2, 0)}},  // close returns to start
      {"x M 0 0", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSvgPath(c.text), c.ops) << '"' << c.text << '"';
}

// The four band outlines as the frame writes them, for 100 x 80 with bands
// L 10, R 5, T 20, B 8.
TEST(SvgPath, FramePaths) {
  const FrameBands b{10, 5, 20, 8};
  struct BandCase {
    FrameBand band;
    const char* text;
    Ops ops;
  };
  const BandCase cases[] = {
      {FrameBand::Top,
       "M 0 0 l 100 0 l -5 20 l -85 0 Z",
       {Move(0, 0), Line(100, 0), Line(95, 20), Line(10, 20), Close()}},
      {FrameBand::Right,
       "M 100 0 l 0 80 l -5 -8 l 0 -52 Z",
       {Move(100, 0), Line(100, 80), Line(95, 72), Line(95, 20), Close()}},
      {FrameBand::Bottom,
       "M 100 80 l -100 0 l 10 -8 l 85 0 Z",
       {Move(100, 80), Line(0, 80), Line(10, 72), Line(95, 72), Close()}},
      {FrameBand::Left,
       "M 0 80 l 0 -80 l 10 20 l 0 52 Z",
       {Move(0, 80), Line(0, 0), Line(10, 20), Line(10, 72), Close()}},
  };
  for (const auto& c : cases) {
    const std::string text = FramePathText(c.band, 100, 80, b);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(ParseSvgPath(text), c.ops) << text;
  }
}

// Unfitted oversized bands write a doubled minus; the parser reads it as the intended
// length, so the outline still closes on the inner corner.
TEST(SvgPath, OversizedBandTextReadsDoubledMinus) {
  const FrameBands b{60, 60, 10, 10};  // L + R > W
  const std::string text = FramePathText(FrameBand::Top, 100, 80, b);
  EXPECT_EQ(text, "M 0 0 l 100 0 l -60 10 l --20 0 Z");
  EXPECT_EQ(ParseSvgPath(text), (Ops{Move(0, 0), Line(100, 0), Line(40, 10), Line(60, 10), Close()}));
}

}  // namespace
}  // namespace rv::draw
