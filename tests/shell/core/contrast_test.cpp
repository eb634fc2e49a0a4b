// Contrast as WCAG measures it, the readable link colour and the rim for dark bars.
#include "shell/core/contrast.h"

#include <gtest/gtest.h>

namespace rv::shell {
namespace {

TEST(Contrast, RatiosOfKnownPairs) {
  struct Case {
    Rgb a, b;
    double ratio;
  };
  const Case cases[] = {
      {{0, 0, 0}, {255, 255, 255}, 21.0},
      {{255, 255, 255}, {255, 255, 255}, 1.0},
      {{0, 0, 255}, {255, 255, 255}, 8.59},
      {{0, 0, 255}, {53, 53, 53}, 1.43},  // pure blue on a dark theme's grey
      {{119, 119, 119}, {255, 255, 255}, 4.48},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    EXPECT_NEAR(ContrastRatio(c.b, c.a), c.ratio, 0.01);
  }
  EXPECT_TRUE(IsDarkBackground({53, 53, 53}));
  EXPECT_FALSE(IsDarkBackground({246, 245, 244}));
}

TEST(Contrast, LinksStayBlueWhereBlueReads) {
  EXPECT_EQ(ReadableLinkColour({255, 255, 255}), (Rgb{0, 0, 255}));
  EXPECT_EQ(ReadableLinkColour({246, 245, 244}), (Rgb{0, 0, 255}));
  for (const Rgb back : {Rgb{53, 53, 53}, Rgb{0, 0, 0}, Rgb{36, 31, 49}, Rgb{90, 90, 90}}) {
    const Rgb link = ReadableLinkColour(back);
    EXPECT_GE(ContrastRatio(link, back), kTextContrast);
    EXPECT_GE(link.b, link.r);  // still a blue
    EXPECT_GE(link.b, link.g);
  }
}

TEST(Contrast, ARimOnlyWhereThePictureFades) {
  // 5 x 5: a dark dot in the middle, and a light one in a corner.
  std::vector<uint8_t> rgba(5 * 5 * 4, 0);
  const auto set = [&](int x, int y, Rgb c) {
    uint8_t* p = &rgba[(static_cast<size_t>(y) * 5 + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
  };
  set(2, 2, {30, 30, 30});
  set(0, 4, {250, 250, 250});
  const Rgb rim{224, 224, 224};
  AddRim(rgba, 5, 5, {53, 53, 53}, rim);
  int rimmed = 0;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * 5 + x) * 4];
      const bool around = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1 && !(x == 2 && y == 2);
      if (around) {
        EXPECT_EQ(p[3], 255) << x << "," << y;
        EXPECT_EQ((Rgb{p[0], p[1], p[2]}), rim);
        ++rimmed;
      } else if (!(x == 2 && y == 2) && !(x == 0 && y == 4)) {
        EXPECT_EQ(p[3], 0) << x << "," << y << ": the light dot needs no rim";
      }
    }
  EXPECT_EQ(rimmed, 8);
  // The dark dot itself is kept.
  EXPECT_EQ(rgba[(2 * 5 + 2) * 4], 30);
}

}  // namespace
}  // namespace rv::shell
