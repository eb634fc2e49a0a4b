// The camera-look fit on pairs made here: a decode, and a preview rendered from it by a
// known curve and matrix, as the camera would, then reduced, cropped, banded or squeezed.
#include "engine/load/look/look_fit.h"
#include "engine/load/look/row_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace rv::look {
namespace {

constexpr unsigned kW = 480, kH = 320;
constexpr float kWhite = 40000;

// A scene of smooth colour fields with fine texture, as 16-bit linear RGB.
struct Scene {
  std::vector<uint16_t> pixels;
  explicit Scene(unsigned seed = 1) : pixels(size_t{kW} * kH * 3) {
    for (unsigned y = 0; y < kH; ++y)
      for (unsigned x = 0; x < kW; ++x) {
        const unsigned hash = (x * 73856093u) ^ (y * 19349663u) ^ (seed * 83492791u);
        const double grain = 0.85 + 0.3 * ((hash % 1000) / 1000.0);
        const double field[3] = {0.5 + 0.45 * std::sin(x / (37.0 + seed) + y / 91.0),
                                 0.5 + 0.45 * std::sin(y / (29.0 + seed) - x / 67.0 + 1),
                                 0.5 + 0.45 * std::cos((x + y) / (53.0 + seed))};
        const double brightness = 0.02 + 0.98 * std::pow((x + 2.0 * y) / (kW + 2.0 * kH), 2);
        for (int c = 0; c < 3; ++c) {
          const double v = kWhite * brightness * field[c] * grain;
          pixels[(size_t{y} * kW + x) * 3 + c] = static_cast<uint16_t>(std::clamp(v, 0.0, 65535.0));
        }
      }
  }
  LinearRows Rows() const {
    return {kW, kH, [this](unsigned y) { return &pixels[size_t{y} * kW * 3]; }};
  }
};

// The camera: an S-shaped curve on the encoded value, then a saturating matrix; with
// local, a gain across the picture that no global mapping has.
Rgb Camera(const uint16_t* px, double u, bool local) {
  Rgb c;
  for (int ch = 0; ch < 3; ++ch) {
    const double e = std::pow(std::min(px[ch] / kWhite, 1.0f), 1 / 2.2);
    c[ch] = static_cast<float>(0.6 * e + 0.4 * (0.5 - 0.5 * std::cos(M_PI * e)));
  }
  const float m[3][3] = {{1.2f, -0.15f, -0.05f}, {-0.1f, 1.15f, -0.05f}, {0.0f, -0.2f, 1.2f}};
  Rgb out;
  for (int r = 0; r < 3; ++r) {
    out[r] = 0.01f + m[r][0] * c[0] + m[r][1] * c[1] + m[r][2] * c[2];
    if (local) out[r] *= static_cast<float>(0.8 + 0.35 * u);
    out[r] = std::clamp(out[r], 0.0f, 1.0f);
  }
  return out;
}

struct PreviewShape {
  unsigned left = 0, top = 0, right = kW, bottom = kH;  // the decode area it shows
  unsigned fx = 4, fy = 4;                              // reduction each way
  unsigned band = 0;                                    // black rows above and below
};

// The camera's preview: its rendering of the area, averaged over fx x fy blocks.
Rgb8Picture Preview(const Scene& scene, const PreviewShape& shape, bool local) {
  const unsigned w = (shape.right - shape.left) / shape.fx, h = (shape.bottom - shape.top) / shape.fy;
  Rgb8Picture p{w, h + 2 * shape.band, {}};
  p.rgb.assign(size_t{p.width} * p.height * 3, 0);
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) {
      double sum[3] = {0, 0, 0};
      for (unsigned dy = 0; dy < shape.fy; ++dy)
        for (unsigned dx = 0; dx < shape.fx; ++dx) {
          const unsigned sx = shape.left + x * shape.fx + dx, sy = shape.top + y * shape.fy + dy;
          const Rgb c = Camera(&scene.pixels[(size_t{sy} * kW + sx) * 3], (sx + 0.5) / kW, local);
          for (int ch = 0; ch < 3; ++ch) sum[ch] += c[ch];
        }
      for (int ch = 0; ch < 3; ++ch)
        p.At(x, y + shape.band)[ch] = static_cast<uint8_t>(std::lround(255 * sum[ch] / (shape.fx * shape.fy)));
    }
  return p;
}

float Neutral(float x) { return LinearToSrgb(x); }

// Mean distance of the fitted look to the camera over every third pixel of the decode.
double ErrorAgainstCamera(const Scene& scene, CameraLook look, bool local) {
  look.Prepare(kW, kH);
  std::vector<uint8_t> row(kW * 3);
  double sum = 0;
  size_t count = 0;
  for (unsigned y = 0; y < kH; y += 3) {
    const uint16_t* in = &scene.pixels[size_t{y} * kW * 3];
    look.MapRow8(in, y, row.data(), 0, 1, 2, 3);
    for (unsigned x = 0; x < kW; x += 3, ++count) {
      const Rgb truth = Camera(in + x * 3, (x + 0.5) / kW, local);
      sum += DeltaE76({row[x * 3] / 255.0f, row[x * 3 + 1] / 255.0f, row[x * 3 + 2] / 255.0f}, truth);
    }
  }
  return sum / count;
}

struct GeometryCase {
  const char* name;
  PreviewShape shape;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class LookFitGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(LookFitGeometry, KnownCurveAndMatrixComeBack) {
  const Scene scene;
  const LookFit fit = FitCameraLook(scene.Rows(), kWhite, Preview(scene, GetParam().shape, false), Neutral);
  ASSERT_TRUE(fit.ok) << fit.reason << " match " << fit.match;
  EXPECT_LT(fit.residual, 1.5);
  EXPECT_GT(fit.neutral, 5.0);
  EXPECT_LT(ErrorAgainstCamera(scene, fit.look, false), 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookFitGeometry,
    ::testing::Values(GeometryCase{"WholeFrame", {}},
                      GeometryCase{"Cropped", {16, 12, kW - 16, kH - 8, 4, 4, 0}},
                      GeometryCase{"Letterboxed", {0, 0, kW, kH, 3, 3, 12}},
                      GeometryCase{"Squeezed", {0, 0, kW, kH, 4, 3, 0}},
                      GeometryCase{"Thumbnail", {0, 0, kW, kH, 12, 12, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LookFit, TheGridCarriesWhatNoGlobalMappingHas) {
  const Scene scene;
  const Rgb8Picture preview = Preview(scene, {}, true);
  const LookFit global = FitCameraLook(scene.Rows(), kWhite, preview, Neutral, {.local = false});
  const LookFit local = FitCameraLook(scene.Rows(), kWhite, preview, Neutral);
  ASSERT_TRUE(global.ok && local.ok);
  const double globalError = ErrorAgainstCamera(scene, global.look, true);
  const double localError = ErrorAgainstCamera(scene, local.look, true);
  EXPECT_LT(localError, 2.0);
  EXPECT_LT(localError, globalError - 1.0) << globalError;
}

TEST(LookFit, FallsBackWhereThePreviewIsNotThePicture) {
  const Scene scene(1), other(7);
  struct Case {
    const char* name;
    Rgb8Picture preview;
    const char* reason;
  };
  Rgb8Picture flat{120, 80, std::vector<uint8_t>(120 * 80 * 3, 128)};
  const Case cases[] = {
      {"another picture", Preview(other, {}, false), "the preview does not match the picture"},
      {"an even grey", flat, "the preview does not match the picture"},
      {"too small", Rgb8Picture{6, 4, std::vector<uint8_t>(6 * 4 * 3, 90)}, "the preview is too small"},
  };
  for (const Case& c : cases) {
    const LookFit fit = FitCameraLook(scene.Rows(), kWhite, c.preview, Neutral);
    EXPECT_FALSE(fit.ok) << c.name;
    EXPECT_EQ(fit.reason, c.reason) << c.name;
  }
}

TEST(LookFit, TheVerdictSeesEveryColumnAlike) {
  // A thumbnail that repeats the blue of one pixel of each pair of columns (as one sharing its
  // chroma between them does): the residual is the same whichever of the two is the copy.
  const Scene scene;
  double residual[2];
  for (unsigned copy = 0; copy < 2; ++copy) {
    Rgb8Picture preview = Preview(scene, {}, false);
    for (unsigned y = 0; y < preview.height; ++y)
      for (unsigned x = copy; x + 1 < preview.width; x += 2)
        preview.At(x, y)[2] = preview.At(x ^ 1, y)[2];
    const LookFit fit = FitCameraLook(scene.Rows(), kWhite, preview, Neutral);
    ASSERT_TRUE(fit.ok) << fit.reason;
    residual[copy] = fit.residual;
  }
  EXPECT_NEAR(residual[0], residual[1], 0.15 * residual[1]);
}

TEST(LookFit, SixteenBitsKeepTheirSteps) {
  const Scene scene;
  LookFit fit = FitCameraLook(scene.Rows(), kWhite, Preview(scene, {}, false), Neutral);
  ASSERT_TRUE(fit.ok);
  // A slow ramp: far more distinct 16-bit outputs than 8-bit ones, and both agree.
  std::vector<uint16_t> ramp(kW * 3), wide(kW * 3);
  std::vector<uint8_t> narrow(kW * 3);
  for (unsigned x = 0; x < kW; ++x) ramp[x * 3] = ramp[x * 3 + 1] = ramp[x * 3 + 2] = static_cast<uint16_t>(8000 + x * 8);
  fit.look.Prepare(kW, kH);
  fit.look.MapRow16(ramp.data(), kH / 2, wide.data());
  fit.look.MapRow8(ramp.data(), kH / 2, narrow.data(), 0, 1, 2, 3);
  std::set<uint16_t> levels16;
  std::set<uint8_t> levels8;
  for (unsigned x = 0; x < kW; ++x) {
    levels16.insert(wide[x * 3 + 1]), levels8.insert(narrow[x * 3 + 1]);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(wide[x * 3 + c] / 257.0, narrow[x * 3 + c], 0.51) << x;
  }
  EXPECT_GT(levels16.size(), 4 * levels8.size());
  // In place gives the same.
  fit.look.MapRow16(ramp.data(), kH / 2, ramp.data());
  EXPECT_EQ(ramp, wide);
}

// Rows in the bitmaps' blue-green-red order take a path of their own: the same bytes as any
// other order, for every width, with and without a grid, and nothing written past the row.
TEST(LookFit, EveryByteOrderWritesTheSameRowAndNoMore) {
  unsigned seed = 7;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  const auto value = [&next] { return -0.3f + 1.7f * static_cast<float>(next()) / 65535; };
  for (const bool withGrid : {false, true})
    for (const unsigned width : {1u, 2u, 3u, 4u, 5u, 63u, 64u, 65u, 129u, 300u}) {
      CameraLook look;
      for (auto& curve : look.curves)
        for (float& knot : curve) knot = value();
      for (float& m : look.matrix) m = value();
      if (withGrid) {
        look.nx = 4, look.ny = 3, look.nz = 5;
        look.grid.resize(size_t{4} * 3 * 5 * 12);
        for (float& g : look.grid) g = value();
      }
      constexpr unsigned kRows = 3;
      look.Prepare(width, kRows);
      std::vector<uint16_t> in(size_t{width} * 3);
      for (uint16_t& v : in) v = static_cast<uint16_t>(next());
      for (unsigned y = 0; y < kRows; ++y) {
        std::vector<uint8_t> rgb(size_t{width} * 3), bgr(size_t{width} * 3 + 4, 0xA5);
        look.MapRow8(in.data(), y, rgb.data(), 0, 1, 2, 3);
        look.MapRow8(in.data(), y, bgr.data(), 2, 1, 0, 3);
        for (unsigned x = 0; x < width; ++x)
          for (int c = 0; c < 3; ++c)
            ASSERT_EQ(bgr[x * 3 + 2 - c], rgb[x * 3 + c]) << "width " << width << " grid " << withGrid << " x " << x;
        for (size_t i = size_t{width} * 3; i < bgr.size(); ++i) ASSERT_EQ(bgr[i], 0xA5) << "width " << width;
      }
    }
}

// The pass takes two pixels at a time where the processor has eight float lanes: the same
// bits as four lanes a pixel, whether neighbours share their grid cell or not, at 8 and at
// 16 bits, for odd and even widths.
TEST(LookFit, WideLanesGiveTheBitsOfNarrowOnes) {
  if (!WideRowLanes()) GTEST_SKIP() << "this processor has no eight-lane pass";
  unsigned seed = 11;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  const auto value = [&next] { return -0.3f + 1.7f * static_cast<float>(next()) / 65535; };
  struct Grid {
    unsigned nx, ny, nz;
  };
  // Few cells, where most neighbours share one; as many cells as columns, where none do.
  for (const Grid g : {Grid{3, 2, 3}, Grid{5, 4, 9}, Grid{40, 3, 17}})
    for (const unsigned width : {1u, 2u, 3u, 7u, 8u, 9u, 16u, 64u, 65u, 130u, 200u}) {
      CameraLook look;
      for (auto& curve : look.curves)
        for (float& knot : curve) knot = value();
      for (float& m : look.matrix) m = value();
      look.nx = g.nx, look.ny = g.ny, look.nz = g.nz;
      look.grid.resize(size_t{g.nx} * g.ny * g.nz * 12);
      for (float& v : look.grid) v = value();
      constexpr unsigned kRows = 4;
      look.Prepare(width, kRows);
      std::vector<uint16_t> in(size_t{width} * 3);
      // Blocks of 16 pixels of nearly one colour, which share their cells, between noise.
      for (unsigned x = 0; x < width; ++x)
        for (unsigned c = 0; c < 3; ++c) {
          uint16_t& v = in[size_t{x} * 3 + c];
          v = x % 16 == 0 || (x / 16) % 3 == 2 ? static_cast<uint16_t>(next()) : in[size_t{x - x % 16} * 3 + c];
          if (x % 16 && (x / 16) % 3 != 2) v = static_cast<uint16_t>(std::min(65535, v + static_cast<int>(next() % 16)));
        }
      for (unsigned y = 0; y < kRows; ++y) {
        // Past the row, bytes that no way of writing may touch.
        std::vector<uint8_t> narrow8(size_t{width} * 3 + 16, 0xA5), wide8(size_t{width} * 3 + 16, 0xA5);
        std::vector<uint16_t> narrow16(size_t{width} * 3), wide16(size_t{width} * 3);
        AllowWideRowLanes(false);
        look.MapRow8(in.data(), y, narrow8.data(), 2, 1, 0, 3);
        look.MapRow16(in.data(), y, narrow16.data());
        AllowWideRowLanes(true);
        look.MapRow8(in.data(), y, wide8.data(), 2, 1, 0, 3);
        look.MapRow16(in.data(), y, wide16.data());
        ASSERT_EQ(wide8, narrow8) << "grid " << g.nx << " width " << width << " row " << y;
        ASSERT_EQ(wide16, narrow16) << "grid " << g.nx << " width " << width << " row " << y;
        for (size_t i = size_t{width} * 3; i < wide8.size(); ++i) ASSERT_EQ(wide8[i], 0xA5) << "width " << width;
      }
    }
}

TEST(LookPicture, OrientationsTurnAsAViewerShows) {
  // A 3 x 2 picture whose pixel values are their stored positions.
  Rgb8Picture p{3, 2, {}};
  for (uint8_t i = 0; i < 6; ++i) p.rgb.insert(p.rgb.end(), {i, i, i});
  struct Case {
    int orientation;
    unsigned width;
    std::vector<uint8_t> order;  // stored index of each shown pixel, rows first
  };
  const Case cases[] = {{1, 3, {0, 1, 2, 3, 4, 5}}, {2, 3, {2, 1, 0, 5, 4, 3}}, {3, 3, {5, 4, 3, 2, 1, 0}},
                        {4, 3, {3, 4, 5, 0, 1, 2}}, {5, 2, {0, 3, 1, 4, 2, 5}}, {6, 2, {3, 0, 4, 1, 5, 2}},
                        {7, 2, {5, 2, 4, 1, 3, 0}}, {8, 2, {2, 5, 1, 4, 0, 3}}};
  for (const Case& c : cases) {
    const Rgb8Picture o = Oriented(p, c.orientation);
    ASSERT_EQ(o.width, c.width) << c.orientation;
    std::vector<uint8_t> shown;
    for (size_t i = 0; i < o.rgb.size(); i += 3) shown.push_back(o.rgb[i]);
    EXPECT_EQ(shown, c.order) << c.orientation;
  }
}

}  // namespace
}  // namespace rv::look
