#pragma once
// The camera look: a mapping from the RAW decode's linear RGB to the camera's own
// rendering, fitted per file from its embedded preview and applied to every pixel of the
// full-resolution decode.
//
// The model, in the order it is applied to a pixel x (linear RGB over the white point):
//   1. one monotone tone curve per channel of e = x^(1/2.2), c = C(e)  (piecewise linear,
//      24 knots); the fit averages the decode in e, as the camera's small rendering does
//   2. a colour matrix with offset, g = M c + o       (3x3 and 3)
//   3. a local affine correction out = A(p, l(g)) [g, 1], with A sliced by trilinear
//      interpolation from a coarse bilateral grid of 3x4 transforms over the picture's
//      position p and the lightness l(g) (bilateral guided upsampling, Chen, Adams,
//      Wadhwa and Hasinoff, SIGGRAPH Asia 2016).
// Each stage minimises the squared difference to the preview in sRGB-encoded values
// (0..1), reweighted against outliers (Cauchy weights, refitted three times: the camera's
// sharpening, noise reduction, a pixel of misalignment); clipped preview pixels count half.
// The grid is regularised by the squared differences of neighbouring transforms and a
// weak pull towards the identity, so vertices without data follow their neighbours.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/load/look/look_geometry.h"
#include "engine/load/look/look_picture.h"

namespace rv::look {

class CameraLook {
 public:
  static constexpr int kKnots = 24;

  // Maps `width` pixels of row y of the decode (width x height, interleaved 16-bit linear
  // RGB) to display values. 8 bits: out[redAt], out[greenAt], out[blueAt] of each `step`
  // bytes; 16 bits: interleaved RGB, and `out` may be `in`.
  void MapRow8(const uint16_t* in, unsigned y, uint8_t* out, int redAt, int greenAt, int blueAt, int step) const;
  void MapRow16(const uint16_t* in, unsigned y, uint16_t* out) const;
  // One encoded colour e at decode position (u, v) in 0..1, to sRGB 0..1.
  Rgb Map(const Rgb& encoded, double u, double v) const;

  // Builds the lookup tables for a decode of width x height; needed before the Map calls.
  void Prepare(unsigned width, unsigned height);

  // Model (filled by the fit).
  float white = 65535;                          // the linear 16-bit level of x = 1
  static constexpr float kEncoding = 1 / 2.2f;  // e = x^kEncoding
  float curveTop = 1;                           // e at the last knot; knots at top * (k / (K-1))^1.5
  std::array<std::array<float, kKnots>, 3> curves{};
  std::array<float, 12> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};  // rows of [M | o]
  unsigned nx = 0, ny = 0, nz = 0;              // grid vertices; 0 = no local stage
  std::vector<float> grid;                      // (z * ny + y) * nx + x, 12 per vertex, rows of A

 private:
  template <typename Out>
  void MapRowTo(const uint16_t* in, unsigned y, Out&& store) const;
  Rgb Global(const Rgb& encoded) const;

  using Lanes = float __attribute__((vector_size(16)));
  unsigned width_ = 0, height_ = 0;
  std::vector<float> lut_;  // 3 x 65536: C(level / white) per channel
  // The grid with the matrix taken into it, as each cell's bilinear form over its x and
  // lightness corners (P + fx Q + fz (R + fx S), each four columns of lanes), one layer of
  // cells per row of vertices; a row of pixels blends two layers.
  std::vector<Lanes> cells_;
  Lanes light_{};  // the lightness of the matrix's output from the curves' output, in layers
  std::vector<unsigned> colCell_;  // each column's grid cell (its place in a layer of cells)...
  std::vector<float> colFrac_;     // ...and its place in the cell
};

// The preview is fitted reduced to about this long side.
inline constexpr unsigned kFitSide = 256;

struct FitOptions {
  bool local = true;  // the bilateral grid after the curves and matrix
};

struct LookFit {
  bool ok = false;
  std::string reason;     // why not, in the words of the debug report
  CameraLook look;
  double residual = 0;    // mean CIE76 distance of the fitted look to the reduced preview
  double neutral = 0;     // the same for the neutral rendering
  double match = 0;       // how well the placement lines the two up
  Box area;               // the preview's picture, without bands
  unsigned reduction = 1; // the preview was fitted reduced by this factor...
  Placement placement;    // ...and lies there on the decode
  unsigned samples = 0;
};

// Fits the look of the decode (its white point `white`, 16-bit level) to the preview as a
// viewer shows it. neutral maps linear over white to today's display value (0..1), for
// judging whether the fit does better; it is called from several threads at once.
LookFit FitCameraLook(const LinearRows& decode, float white, const Rgb8Picture& preview,
                      const std::function<float(float)>& neutral, const FitOptions& options = {});

}  // namespace rv::look
