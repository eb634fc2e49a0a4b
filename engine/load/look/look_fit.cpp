#include "engine/load/look/look_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/load/look/look_geometry.h"
#include "engine/load/look/look_solve.h"
#include "engine/load/look/row_transform.h"
#include "engine/load/row_bands.h"

namespace rv::look {
namespace {

constexpr double kMinMatch = 0.5;       // lightness correlation below which the preview is another picture
constexpr double kOutlierScale = 0.04;  // Cauchy scale of a residual, in sRGB values
constexpr float kClippedWeight = 0.5f;
constexpr int kRounds = 2;              // fits of the grid, reweighted against outliers
constexpr unsigned kLightCells = 8;
constexpr double kCellsOnLongSide = 12;
constexpr double kMaxResidual = 12;     // a fit this far off found no look
constexpr unsigned kCellLanes = 16;     // a cell of a row's layer: four transforms of four lanes
// The grid's regularisers, as shares of the data's weight per vertex.
constexpr double kSmoothness = 0.05;
constexpr double kIdentityPull = 1e-3;

// The fit's passes over its samples share a few threads: enough for its short passes.
unsigned FitThreads() { return std::min(4u, PixelThreadBudget()); }

float Lightness(const Rgb& c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

struct Sample {
  Rgb in, target;
  int knot[3];      // the curve interval of each channel of in...
  float frac[3];    // ...and the place in it
  float u, v;     // position on the decode, 0..1
  float weight;   // 1, or less for clipped preview pixels
  float robust;   // Cauchy weight of the last round
};

// Knot k of a curve lies at top * (k / (K - 1))^1.5: the knots crowd into the shadows.
float KnotX(float top, int k) {
  const float t = static_cast<float>(k) / (CameraLook::kKnots - 1);
  return top * t * std::sqrt(t);
}

// Knot interval and fraction of x.
void KnotOf(float top, float x, int& k, float& f) {
  const float r = std::clamp(x / top, 0.0f, 1.0f);
  const float t = std::cbrt(r * r) * (CameraLook::kKnots - 1);
  k = std::min(static_cast<int>(t), CameraLook::kKnots - 2);
  const float a = KnotX(top, k), b = KnotX(top, k + 1);
  f = std::clamp((std::min(x, top) - a) / (b - a), 0.0f, 1.0f);
}

float CurveAt(const std::array<float, CameraLook::kKnots>& curve, float top, float x) {
  int k;
  float f;
  KnotOf(top, x, k, f);
  return curve[k] + f * (curve[k + 1] - curve[k]);
}

Rgb Affine(const float* m, const Rgb& c) {
  return {m[0] * c[0] + m[1] * c[1] + m[2] * c[2] + m[3], m[4] * c[0] + m[5] * c[1] + m[6] * c[2] + m[7],
          m[8] * c[0] + m[9] * c[1] + m[10] * c[2] + m[11]};
}

Rgb Curves(const CameraLook& look, const Sample& s) {
  Rgb c;
  for (int ch = 0; ch < 3; ++ch) {
    const auto& curve = look.curves[ch];
    c[ch] = curve[s.knot[ch]] + s.frac[ch] * (curve[s.knot[ch] + 1] - curve[s.knot[ch]]);
  }
  return c;
}

Rgb Curves(const CameraLook& look, const Rgb& x) {
  return {CurveAt(look.curves[0], look.curveTop, x[0]), CurveAt(look.curves[1], look.curveTop, x[1]),
          CurveAt(look.curves[2], look.curveTop, x[2])};
}

// The Cauchy weight of a model's value m against the target.
float Robust(const Rgb& m, const Rgb& target) {
  double r2 = 0;
  for (int c = 0; c < 3; ++c) r2 += (m[c] - target[c]) * (m[c] - target[c]);
  return static_cast<float>(1 / (1 + r2 / (kOutlierScale * kOutlierScale)));
}

template <typename Model>
void Reweigh(std::vector<Sample>& samples, const Model& model) {
  for (Sample& s : samples) s.robust = Robust(model(s), s.target);
}

// [M | o] from curve outputs to targets by weighted least squares.
bool FitMatrix(const CameraLook& look, const std::vector<Sample>& samples, std::array<float, 12>& matrix) {
  // The sums in pairs of lanes, which stay in registers over the samples: the upper half of
  // the symmetric normal matrix (00 01 | 02 03 | 11 12 | 13 22 | 23 33) and the right side
  // (a0 a1 for each a | 02 12 | 22 32).
  using Pair = double __attribute__((vector_size(16)));
  Pair n[5] = {}, r[6] = {};
  for (const Sample& s : samples) {
    const Rgb c = Curves(look, s);
    const double w = s.weight * s.robust, g0 = c[0], g1 = c[1], g2 = c[2];
    const double w0 = w * g0, w1 = w * g1, w2 = w * g2;
    n[0] += Pair{w0, w0} * Pair{g0, g1}, n[1] += Pair{w0, w0} * Pair{g2, 1};
    n[2] += Pair{w1, w1} * Pair{g1, g2}, n[3] += Pair{w1, w2} * Pair{1, g2};
    n[4] += Pair{w2, w} * Pair{1, 1};
    const Pair t01{s.target[0], s.target[1]}, t2{s.target[2], s.target[2]};
    r[0] += Pair{w0, w0} * t01, r[1] += Pair{w1, w1} * t01, r[2] += Pair{w2, w2} * t01, r[3] += Pair{w, w} * t01;
    r[4] += Pair{w0, w1} * t2, r[5] += Pair{w2, w} * t2;
  }
  const double upper[10] = {n[0][0], n[0][1], n[1][0], n[1][1], n[2][0], n[2][1], n[3][0], n[3][1], n[4][0], n[4][1]};
  Dense normal(4), rhs(4, 3);
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) normal(a, b) = upper[kSymmetricAt[a * 4 + b]];
    rhs(a, 0) = r[a][0], rhs(a, 1) = r[a][1], rhs(a, 2) = r[4 + a / 2][a % 2];
  }
  for (int a = 0; a < 4; ++a) normal(a, a) += 1e-6 * (normal(a, a) + 1);
  if (!SolveDense(normal, rhs)) return false;
  for (int ch = 0; ch < 3; ++ch)
    for (int a = 0; a < 4; ++a) matrix[ch * 4 + a] = static_cast<float>(rhs(a, ch));
  return true;
}

// Each channel's curve towards the values the matrix needs to meet the targets: least
// squares over the knots with a small curvature penalty, then made non-decreasing.
void FitCurves(CameraLook& look, const std::vector<Sample>& samples) {
  const float* m = look.matrix.data();
  Dense inverse(3), identity(3, 3);
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) inverse(a, b) = m[a * 4 + b];
    identity(a, a) = 1;
  }
  if (!SolveDense(inverse, identity)) return;  // identity now holds M^-1
  constexpr int K = CameraLook::kKnots;
  // A sample touches two neighbouring knots of each curve: the sums are bands, kept in
  // plain arrays and made in one pass over the samples for the three curves.
  double toward[3][3];
  for (int ch = 0; ch < 3; ++ch)
    for (int b = 0; b < 3; ++b) toward[ch][b] = identity(ch, b);
  std::array<std::array<double, K>, 3> diagonals{}, nexts{}, sumsOf{}, masses{};
  for (const Sample& s : samples) {
    const double w = s.weight * s.robust;
    for (int ch = 0; ch < 3; ++ch) {
      double z = 0;
      for (int b = 0; b < 3; ++b) z += toward[ch][b] * (s.target[b] - m[b * 4 + 3]);
      const int k = s.knot[ch];
      const double h0 = 1 - s.frac[ch], h1 = s.frac[ch];
      auto &diagonal = diagonals[ch], &sums = sumsOf[ch], &mass = masses[ch];
      diagonal[k] += w * h0 * h0, nexts[ch][k] += w * h0 * h1, diagonal[k + 1] += w * h1 * h1;
      sums[k] += w * h0 * z, sums[k + 1] += w * h1 * z;
      mass[k] += w * h0, mass[k + 1] += w * h1;
    }
  }
  for (int ch = 0; ch < 3; ++ch) {
    const auto &diagonal = diagonals[ch], &next = nexts[ch], &sums = sumsOf[ch], &mass = masses[ch];
    Dense normal(K), rhs(K, 1);
    for (int k = 0; k < K; ++k) {
      normal(k, k) = diagonal[k], rhs(k, 0) = sums[k];
      if (k + 1 < K) normal(k, k + 1) = normal(k + 1, k) = next[k];
    }
    const double total = std::accumulate(mass.begin(), mass.end(), 0.0);
    const double smooth = 1e-3 * total / K + 1e-9;
    for (int k = 1; k + 1 < K; ++k) {
      const int idx[3] = {k - 1, k, k + 1};
      const double coef[3] = {1, -2, 1};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) normal(idx[a], idx[b]) += smooth * coef[a] * coef[b];
    }
    // A weak pull to the present curve keeps knots without data where they are.
    for (int k = 0; k < K; ++k) {
      const double pull = 1e-6 * total / K + 1e-9;
      normal(k, k) += pull, rhs(k, 0) += pull * look.curves[ch][k];
    }
    if (!SolveDense(normal, rhs)) continue;
    std::vector<double> y(K), w(K);
    for (int k = 0; k < K; ++k) y[k] = rhs(k, 0), w[k] = mass[k] + 1e-6;
    MakeNonDecreasing(y, w);
    for (int k = 0; k < K; ++k) look.curves[ch][k] = static_cast<float>(y[k]);
  }
}

void FitGlobal(CameraLook& look, std::vector<Sample>& samples) {
  std::vector<float> top;
  for (const Sample& s : samples) top.push_back(std::max({s.in[0], s.in[1], s.in[2]}));
  const size_t at = top.size() * 999 / 1000;
  std::nth_element(top.begin(), top.begin() + static_cast<long>(at), top.end());
  look.curveTop = std::max(1.0f, top[at] * 1.05f);
  for (Sample& s : samples)
    for (int ch = 0; ch < 3; ++ch) KnotOf(look.curveTop, s.in[ch], s.knot[ch], s.frac[ch]);
  for (auto& curve : look.curves)
    for (int k = 0; k < CameraLook::kKnots; ++k)
      curve[k] = LinearToSrgb(std::pow(KnotX(look.curveTop, k), 1 / CameraLook::kEncoding));
  const auto model = [&](const Sample& s) { return Affine(look.matrix.data(), Curves(look, s)); };
  for (int round = 0; round < 3; ++round) {
    FitMatrix(look, samples, look.matrix);
    FitCurves(look, samples);
    FitMatrix(look, samples, look.matrix);
    if (round < 2) Reweigh(samples, model);  // the grid starts from even weights
  }
}

struct GridPoint {
  unsigned v[8];
  float k[8];
};

GridPoint Corners(const CameraLook& look, float u, float v, float light) {
  const auto cell = [](float t, unsigned n, unsigned& i, float& f) {
    const float p = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n - 1);
    i = std::min(static_cast<unsigned>(p), n - 2);
    f = p - static_cast<float>(i);
  };
  unsigned ix, iy, iz;
  float fx, fy, fz;
  cell(u, look.nx, ix, fx), cell(v, look.ny, iy, fy), cell(light, look.nz, iz, fz);
  GridPoint p{};
  for (int c = 0; c < 8; ++c) {
    const unsigned dx = c & 1, dy = (c >> 1) & 1, dz = c >> 2;
    p.v[c] = ((iz + dz) * look.ny + iy + dy) * look.nx + ix + dx;
    p.k[c] = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy) * (dz ? fz : 1 - fz);
  }
  return p;
}

Rgb Sliced(const CameraLook& look, const Rgb& g, float u, float v) {
  const GridPoint p = Corners(look, u, v, std::clamp(Lightness(g), 0.0f, 1.0f));
  float a[12] = {};
  for (int c = 0; c < 8; ++c)
    for (int j = 0; j < 12; ++j) a[j] += p.k[c] * look.grid[p.v[c] * 12 + j];
  return Affine(a, g);
}

void FitGrid(CameraLook& look, std::vector<Sample>& samples, unsigned pw, unsigned ph) {
  const double cell = std::max(10.0, std::max(pw, ph) / kCellsOnLongSide);
  look.nx = 1 + std::max(1u, static_cast<unsigned>(std::lround(pw / cell)));
  look.ny = 1 + std::max(1u, static_cast<unsigned>(std::lround(ph / cell)));
  look.nz = 1 + kLightCells;
  const unsigned count = look.nx * look.ny * look.nz;
  look.grid.assign(static_cast<size_t>(count) * 12, 0.0f);
  for (unsigned v = 0; v < count; ++v) look.grid[v * 12 + 0] = look.grid[v * 12 + 5] = look.grid[v * 12 + 10] = 1;

  // Where each sample falls does not change between the rounds: the samples are put in
  // order of their cells (named by their first corner) once, and each cell adds up its own.
  std::vector<Rgb> global(samples.size());
  std::vector<GridPoint> corners(samples.size());
  ForEachRowBand(static_cast<unsigned>(samples.size()), FitThreads(), [&](unsigned first, unsigned end) {
    for (unsigned i = first; i < end; ++i) {
      Sample& s = samples[i];
      s.robust = 1;
      global[i] = Affine(look.matrix.data(), Curves(look, s));
      corners[i] = Corners(look, s.u, s.v, std::clamp(Lightness(global[i]), 0.0f, 1.0f));
    }
  });
  std::vector<unsigned> start(count + 1, 0);
  for (const GridPoint& p : corners) ++start[p.v[0] + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<unsigned> order(samples.size()), next(start.begin(), start.end() - 1);
  for (size_t i = 0; i < samples.size(); ++i) order[next[corners[i].v[0]]++] = static_cast<unsigned>(i);
  std::vector<unsigned> used;  // the cells with samples, in order
  for (unsigned c = 0; c < count; ++c)
    if (start[c + 1] > start[c]) used.push_back(c);
  std::vector<GridCellSums> sums(used.size());

  BlockGrid3 system(look.nx, look.ny, look.nz);
  for (int round = 0; round < kRounds; ++round) {
    // Bands of cells, split by their samples, on threads of their own; after the first round
    // each sample is first reweighed by the grid of the round before.
    ForEachRowBand(static_cast<unsigned>(samples.size()), FitThreads(), [&](unsigned first, unsigned end) {
      auto c = std::lower_bound(used.begin(), used.end(), first, [&](unsigned u, unsigned at) { return start[u] < at; });
      for (; c != used.end() && start[*c] < end; ++c) {
        GridCellSums& cellSums = sums[static_cast<size_t>(c - used.begin())];
        cellSums.Clear();
        for (unsigned j = start[*c]; j < start[*c + 1]; ++j) {
          const unsigned i = order[j];
          Sample& s = samples[i];
          const GridPoint& p = corners[i];
          if (round > 0) {
            float a[12] = {};
            for (int k = 0; k < 8; ++k)
              for (int e = 0; e < 12; ++e) a[e] += p.k[k] * look.grid[p.v[k] * 12 + e];
            s.robust = Robust(Affine(a, global[i]), s.target);
          }
          cellSums.Add(p.k, global[i], s.target, s.weight * s.robust);
        }
      }
    });
    system.Clear();
    double mass = 0;
    for (size_t c = 0; c < used.size(); ++c) {
      system.AddCell(corners[order[start[used[c]]]].v, sums[c]);
      mass += sums[c].weight;
    }
    const double perVertex = mass / count;
    system.AddSmoothness(kSmoothness * perVertex, kSmoothness * perVertex);
    system.AddIdentityPull(kIdentityPull * perVertex + 1e-9);
    system.Solve(look.grid);
  }
}

Rgb Clamped(Rgb c) {
  for (float& v : c) v = std::clamp(v, 0.0f, 1.0f);
  return c;
}

}  // namespace

Rgb CameraLook::Global(const Rgb& encoded) const { return Affine(matrix.data(), Curves(*this, encoded)); }

Rgb CameraLook::Map(const Rgb& encoded, double u, double v) const {
  const Rgb g = Global(encoded);
  return Clamped(nx ? Sliced(*this, g, static_cast<float>(u), static_cast<float>(v)) : g);
}

void CameraLook::Prepare(unsigned width, unsigned height) {
  width_ = width, height_ = height;
  lut_.resize(3 * 65536);
  // The knots are shared by the three curves: each level's place among them is found once,
  // and past the last knot every level has the same values. Bands of levels on a few threads.
  ForEachRowBand(65536, FitThreads(), [this](unsigned first, unsigned end) {
    for (unsigned level = first; level < end; ++level) {
      const float x = std::pow(static_cast<float>(level) / white, kEncoding);
      int k;
      float f;
      KnotOf(curveTop, x, k, f);
      for (int ch = 0; ch < 3; ++ch) lut_[ch * 65536 + level] = curves[ch][k] + f * (curves[ch][k + 1] - curves[ch][k]);
      if (x >= curveTop) {
        for (int ch = 0; ch < 3; ++ch)
          std::fill(lut_.begin() + ch * 65536 + level + 1, lut_.begin() + ch * 65536 + end, lut_[ch * 65536 + level]);
        break;
      }
    }
  });
  colCell_.assign(width, 0);
  colFrac_.assign(width, 0.0f);
  cells_.clear();
  if (!nx) return;
  const unsigned cx = nx - 1, cz = nz - 1;
  for (unsigned x = 0; x < width; ++x) {
    const float p = std::clamp((x + 0.5f) / width, 0.0f, 1.0f) * static_cast<float>(cx);
    const unsigned ix = std::min(static_cast<unsigned>(p), nx - 2);
    colCell_[x] = ix * kCellLanes;
    colFrac_[x] = p - static_cast<float>(ix);
  }
  const double zScale = cz;
  for (int col = 0; col < 4; ++col) {
    const double lw = 0.2126 * matrix[col] + 0.7152 * matrix[4 + col] + 0.0722 * matrix[8 + col];
    light_[col] = static_cast<float>(lw * zScale);
  }
  // Each vertex's transform after the matrix: A [M o; 0 1].
  std::vector<double> composed(grid.size());
  for (size_t v = 0; v < grid.size() / 12; ++v)
    for (int row = 0; row < 3; ++row) {
      const float* a = &grid[v * 12 + row * 4];
      for (int col = 0; col < 4; ++col) {
        double sum = col == 3 ? a[3] : 0.0;
        for (int k = 0; k < 3; ++k) sum += static_cast<double>(a[k]) * matrix[k * 4 + col];
        composed[v * 12 + row * 4 + col] = sum;
      }
    }
  cells_.assign(static_cast<size_t>(ny) * cz * cx * kCellLanes, Lanes{});
  for (unsigned iy = 0; iy < ny; ++iy)
    for (unsigned iz = 0; iz < cz; ++iz)
      for (unsigned ix = 0; ix < cx; ++ix) {
        const double* a = &composed[((iz * ny + iy) * nx + ix) * 12];
        const double* b = a + 12;                          // x + 1
        const double* c = a + static_cast<size_t>(nx) * ny * 12;  // lightness + 1
        const double* d = c + 12;
        Lanes* to = &cells_[((iy * cz + iz) * cx + ix) * kCellLanes];
        for (int col = 0; col < 4; ++col)
          for (int row = 0; row < 3; ++row) {
            const int j = row * 4 + col;
            to[col][row] = static_cast<float>(a[j]);
            to[4 + col][row] = static_cast<float>(b[j] - a[j]);
            to[8 + col][row] = static_cast<float>(c[j] - a[j]);
            to[12 + col][row] = static_cast<float>(d[j] - b[j] - c[j] + a[j]);
          }
      }
}

template <typename Out>
void CameraLook::MapRowTo(const uint16_t* in, unsigned y, Out&& store) const {
  // Locals, so that the stores of the row do not make the compiler read the members again.
  const float* lut = lut_.data();
  if (!nx) {
    const float* m = matrix.data();
    Lanes column[4];
    for (int col = 0; col < 4; ++col) column[col] = Lanes{m[col], m[4 + col], m[8 + col], 0};
    for (unsigned x = 0; x < width_; ++x, in += 3) {
      const float c0 = lut[in[0]], c1 = lut[65536 + in[1]], c2 = lut[131072 + in[2]];
      store(x, Unit(column[0] * c0 + column[1] * c1 + column[2] * c2 + column[3]));
    }
    return;
  }
  // This row's layer of cells, between the two rows of vertices around it.
  const unsigned cx = nx - 1, cz = nz - 1, layerLanes = cz * cx * kCellLanes;
  const float p = std::clamp((y + 0.5f) / height_, 0.0f, 1.0f) * static_cast<float>(ny - 1);
  const unsigned iy = std::min(static_cast<unsigned>(p), ny - 2);
  const float fy = p - static_cast<float>(iy);
  thread_local std::vector<Lanes> slab;
  slab.resize(layerLanes);
  const Lanes* a = &cells_[static_cast<size_t>(iy) * layerLanes];
  const Lanes* b = a + layerLanes;
  for (unsigned i = 0; i < layerLanes; ++i) slab[i] = a[i] + fy * (b[i] - a[i]);
  const Lanes* layer = slab.data();
  const unsigned* cell = colCell_.data();
  const float* frac = colFrac_.data();
  const unsigned up = cx * kCellLanes, zTop = cz - 1;
  const float l0 = light_[0], l1 = light_[1], l2 = light_[2], l3 = light_[3], zMax = static_cast<float>(cz);
  // In runs of pixels: first each pixel's curve values and cell, then the cells' transforms.
  // Apart, the loads of the second step do not wait on the first one's arithmetic, and
  // many pixels are under way at once.
  constexpr unsigned kRun = 64;
  alignas(16) float c0[kRun] = {}, c1[kRun] = {}, c2[kRun] = {}, fz[kRun];
  alignas(16) int iz[kRun];
  const Lanes zeros{}, top = zeros + zMax;
  const IntLanes zTops = IntLanes{} + static_cast<int>(zTop);
  const bool wide = WideRowLanes();
  for (unsigned x0 = 0; x0 < width_; x0 += kRun) {
    const unsigned n = std::min(kRun, width_ - x0);
    for (unsigned i = 0; i < n; ++i, in += 3) c0[i] = lut[in[0]], c1[i] = lut[65536 + in[1]], c2[i] = lut[131072 + in[2]];
    // Four pixels' lightness cells at once (the lanes past the run's end are left over).
    for (unsigned i = 0; i < n; i += 4) {
      Lanes light = l0 * *reinterpret_cast<const Lanes*>(c0 + i) + l1 * *reinterpret_cast<const Lanes*>(c1 + i) +
                    l2 * *reinterpret_cast<const Lanes*>(c2 + i) + l3;
      light = light < 0 ? zeros : light;
      light = top < light ? top : light;
      IntLanes cell4 = __builtin_convertvector(light, IntLanes);
      cell4 = zTops < cell4 ? zTops : cell4;
      *reinterpret_cast<IntLanes*>(iz + i) = cell4;
      *reinterpret_cast<Lanes*>(fz + i) = light - __builtin_convertvector(cell4, Lanes);
    }
    TransformRunLanes(TransformRun{layer, cell, frac, up, x0, n, c0, c1, c2, fz, iz}, store, wide);
  }
}

void CameraLook::MapRow8(const uint16_t* in, unsigned y, uint8_t* out, int redAt, int greenAt, int blueAt,
                         int step) const {
  // The captures are copies: through references, every byte stored could alias them, and
  // the compiler would read them again for each pixel.
#ifdef __SSE2__
  if (step == 3 && blueAt == 0 && greenAt == 1 && redAt == 2 && width_ > 0) {
    MapRowTo(in, y, BgrBytes{out, out + static_cast<size_t>(width_ - 1) * 3});
    return;
  }
#endif
  MapRowTo(in, y, [out, redAt, greenAt, blueAt, step](unsigned x, Lanes v) {
    const IntLanes q = __builtin_convertvector(v * 255 + 0.5f, IntLanes);
    uint8_t* px = out + static_cast<size_t>(x) * step;
    px[redAt] = static_cast<uint8_t>(q[0]);
    px[greenAt] = static_cast<uint8_t>(q[1]);
    px[blueAt] = static_cast<uint8_t>(q[2]);
  });
}

void CameraLook::MapRow16(const uint16_t* in, unsigned y, uint16_t* out) const { MapRowTo(in, y, Rgb16Words{out}); }

LookFit FitCameraLook(const LinearRows& decode, float white, const Rgb8Picture& preview,
                      const std::function<float(float)>& neutral, const FitOptions& options) {
  LookFit fit;
  fit.look.white = std::max(white, 1.0f);
  const Box area = PictureArea(preview);
  if (area.Width() < 8 || area.Height() < 8 || decode.width < 8 || decode.height < 8) {
    fit.reason = "the preview is too small";
    return fit;
  }
  const unsigned k = std::max(1u, (std::max(area.Width(), area.Height()) + kFitSide - 1) / kFitSide);
  std::vector<uint8_t> clipped;
  const FloatPicture target = ReducePreview(preview, area, k, &clipped);
  const double footprint = std::min(static_cast<double>(decode.width) / target.width,
                                    static_cast<double>(decode.height) / target.height);
  const unsigned factor = std::max(1u, static_cast<unsigned>(std::lround(footprint / 2)));
  const FloatPicture reduced = ReduceEncoded(decode, factor, fit.look.white, CameraLook::kEncoding);
  const std::optional<Placement> placement = PlacePreview(target, reduced, factor, decode.width, decode.height);
  if (!placement || placement->match < kMinMatch) {
    fit.reason = "the preview does not match the picture";
    fit.match = placement ? placement->match : 0;
    return fit;
  }
  fit.match = placement->match;
  fit.area = area, fit.reduction = k, fit.placement = *placement;

  // Each sample averages the decode over the reduced preview pixel's footprint (2 x 2 points).
  // Bands of the preview's pixels on threads of their own, put together in their order.
  const Placement& p = *placement;
  // Each sample's four points lie on two columns and two rows, shared along its row and column.
  std::vector<AxisTap> columns(target.width * 2), rows(target.height * 2);
  for (unsigned u = 0; u < target.width; ++u)
    for (int k = 0; k < 2; ++k) columns[u * 2 + k] = TapAt(p.x0 + p.sx * (u + 0.25 + 0.5 * k), factor, reduced.width);
  for (unsigned v = 0; v < target.height; ++v)
    for (int k = 0; k < 2; ++k) rows[v * 2 + k] = TapAt(p.y0 + p.sy * (v + 0.25 + 0.5 * k), factor, reduced.height);
  std::map<unsigned, std::vector<Sample>> bands;
  std::mutex keeping;
  ForEachRowBand(target.width * target.height, FitThreads(), [&](unsigned first, unsigned end) {
    std::vector<Sample> band;
    band.reserve(end - first);
    for (unsigned i = first; i < end; ++i) {
      const unsigned u = i % target.width, v = i / target.width;
      Rgb sum{0, 0, 0};
      bool inside = true;
      for (int q = 0; q < 4 && inside; ++q) {
        const AxisTap &column = columns[u * 2 + (q & 1)], &row = rows[v * 2 + (q >> 1)];
        inside = column.inside && row.inside;
        if (!inside) break;
        const Rgb at = SampleTaps(reduced, column, row);
        for (int c = 0; c < 3; ++c) sum[c] += at[c] / 4;
      }
      if (!inside) continue;
      const double cx = p.x0 + p.sx * (u + 0.5), cy = p.y0 + p.sy * (v + 0.5);
      const float* t = target.At(u, v);
      band.push_back({sum, {t[0], t[1], t[2]}, {}, {}, static_cast<float>(cx / decode.width),
                      static_cast<float>(cy / decode.height), clipped[i] ? kClippedWeight : 1.0f, 1.0f});
    }
    const std::lock_guard<std::mutex> lock(keeping);
    bands[first] = std::move(band);
  });
  std::vector<Sample> samples;
  samples.reserve(static_cast<size_t>(target.width) * target.height);
  for (const auto& [first, band] : bands) samples.insert(samples.end(), band.begin(), band.end());
  fit.samples = static_cast<unsigned>(samples.size());
  if (samples.size() < 64) {
    fit.reason = "the preview does not match the picture";
    return fit;
  }

  FitGlobal(fit.look, samples);
  if (options.local) FitGrid(fit.look, samples, target.width, target.height);

  // A quarter of the samples is enough for the verdict, picked by a hash of their place: a
  // stride of four falls on the same columns in every row, and a small preview's columns
  // differ (one thumbnail shares its chroma between pairs of columns).
  // The distances are found on a few threads, then added up in the samples' order.
  const auto judging = [](size_t i) { return (static_cast<uint32_t>(i * 2654435761u) >> 30) == 0; };
  std::vector<double> cameraAt(samples.size()), plainAt(samples.size());
  ForEachRowBand(static_cast<unsigned>(samples.size()), FitThreads(), [&](unsigned first, unsigned end) {
    for (unsigned i = first; i < end; ++i) {
      if (!judging(i)) continue;
      const Sample& s = samples[i];
      cameraAt[i] = DeltaE76(fit.look.Map(s.in, s.u, s.v), s.target);
      const auto linear = [&](int c) { return neutral(std::pow(s.in[c], 1 / CameraLook::kEncoding)); };
      plainAt[i] = DeltaE76({linear(0), linear(1), linear(2)}, s.target);
    }
  });
  double camera = 0, plain = 0;
  size_t judged = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (!judging(i)) continue;
    ++judged;
    camera += cameraAt[i], plain += plainAt[i];
  }
  fit.residual = camera / judged;
  fit.neutral = plain / judged;
  if (!(fit.residual < fit.neutral) || fit.residual > kMaxResidual) {
    fit.reason = "the fit does not come near the preview";
    return fit;
  }
  fit.ok = true;
  return fit;
}

}  // namespace rv::look
