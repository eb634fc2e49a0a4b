#include "engine/load/look/look_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/load/row_bands.h"

namespace rv::look {
namespace {

constexpr int kBandDark = 40;     // a band's pixels are at most this bright...
constexpr int kBandSpread = 12;   // ...and this far from each other
constexpr double kMinCover = 0.9; // share of the preview that must fall on the decode

float Lightness(const float* rgb) { return 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2]; }

// A line of pixels (count of them, step apart) that belongs to a dark band.
bool BandLine(const uint8_t* first, unsigned count, size_t step) {
  int lo = 255, hi = 0;
  for (unsigned i = 0; i < count; ++i, first += step) {
    for (int c = 0; c < 3; ++c) lo = std::min<int>(lo, first[c]), hi = std::max<int>(hi, first[c]);
  }
  return hi <= kBandDark && hi - lo <= kBandSpread;
}

struct PlaneView {
  unsigned w, h;
  const std::vector<float>* values;
};

// Lightness less its 3 x 3 mean on a grid of gw x gh points (NaN where a point or a
// neighbour is missing): structure, without the smooth changes of tone a camera's
// rendering may add across the picture.
std::vector<float> HighPass(const std::vector<float>& light, unsigned gw, unsigned gh) {
  std::vector<float> out(light.size(), std::nanf(""));
  using Lanes = float __attribute__((vector_size(16)));
  const auto load = [](const float* p) {
    Lanes v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
  };
  for (unsigned j = 1; j + 1 < gh; ++j) {
    unsigned i = 1;
    // Four points at a time, each lane adding its nine values in the order of one point.
    for (; i + 4 < gw; i += 4) {
      Lanes sum{};
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di) sum += load(&light[(j + dj) * gw + i + di]);
      const Lanes high = load(&light[j * gw + i]) - sum / 9;
      __builtin_memcpy(&out[j * gw + i], &high, sizeof high);
    }
    for (; i + 1 < gw; ++i) {
      float sum = 0;
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di) sum += light[(j + dj) * gw + i + di];
      out[j * gw + i] = light[j * gw + i] - sum / 9;  // NaN spreads from a missing neighbour
    }
  }
  return out;
}

// Points of the preview: gw x gh of them, stride pixels apart.
struct Grid {
  unsigned gw, gh, stride;
};

std::vector<AxisTap> Taps(unsigned count, unsigned stride, double origin, double scale, unsigned factor, unsigned n) {
  std::vector<AxisTap> taps(count);
  for (unsigned i = 0; i < count; ++i) taps[i] = TapAt(origin + scale * (i * stride + 0.5), factor, n);
  return taps;
}

// Correlation of the preview's lightness (or, fine, its high-passed lightness) with the
// decode's under a placement; -2 when too little of the preview falls on the decode.
double Match(const std::vector<float>& previewPlane, const Grid& g, const PlaneView& decodeLight,
             const FloatPicture& decode, unsigned factor, const Placement& p, bool fine) {
  // A point's bilinear taps are those of its column and its row.
  const std::vector<AxisTap> columns = Taps(g.gw, g.stride, p.x0, p.sx, factor, decode.width);
  const std::vector<AxisTap> rows = Taps(g.gh, g.stride, p.y0, p.sy, factor, decode.height);
  const size_t insideColumns = std::count_if(columns.begin(), columns.end(), [](const AxisTap& t) { return t.inside; });
  const size_t insideRows = std::count_if(rows.begin(), rows.end(), [](const AxisTap& t) { return t.inside; });
  const size_t inside = insideColumns * insideRows;
  if (inside < kMinCover * g.gw * g.gh || inside < 16) return -2;
  std::vector<float> sampled(static_cast<size_t>(g.gw) * g.gh, std::nanf(""));
  const float* light = decodeLight.values->data();
  for (unsigned j = 0; j < g.gh; ++j) {
    const AxisTap& r = rows[j];
    if (!r.inside) continue;
    const float* top = light + static_cast<size_t>(r.i0) * decodeLight.w;
    const float* bottom = light + static_cast<size_t>(r.i1) * decodeLight.w;
    float* to = &sampled[static_cast<size_t>(j) * g.gw];
    for (unsigned i = 0; i < g.gw; ++i) {
      const AxisTap& c = columns[i];
      if (!c.inside) continue;
      float b = 0;
      b += (1 - c.f) * (1 - r.f) * top[c.i0];
      b += c.f * (1 - r.f) * top[c.i1];
      b += (1 - c.f) * r.f * bottom[c.i0];
      b += c.f * r.f * bottom[c.i1];
      to[i] = b;
    }
  }
  if (fine) sampled = HighPass(sampled, g.gw, g.gh);
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  size_t n = 0;
  for (size_t k = 0; k < sampled.size(); ++k) {
    const double a = previewPlane[k], b = sampled[k];
    if (std::isnan(a) || std::isnan(b)) continue;
    sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b, ++n;
  }
  if (n < 16) return -2;
  const double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  if (va <= 1e-12 || vb <= 1e-12) return 0;
  return (sab - sa * sb / n) / std::sqrt(va * vb);
}

}  // namespace

Box PictureArea(const Rgb8Picture& p) {
  Box box{0, 0, p.width, p.height};
  if (p.width < 8 || p.height < 8) return box;
  const size_t row = static_cast<size_t>(p.width) * 3;
  while (box.top < p.height / 4 && BandLine(p.At(0, box.top), p.width, 3)) ++box.top;
  while (p.height - box.bottom < p.height / 4 && BandLine(p.At(0, box.bottom - 1), p.width, 3)) --box.bottom;
  while (box.left < p.width / 4 && BandLine(p.At(box.left, 0), p.height, row)) ++box.left;
  while (p.width - box.right < p.width / 4 && BandLine(p.At(box.right - 1, 0), p.height, row)) --box.right;
  return box;
}

FloatPicture ReduceEncoded(const LinearRows& decode, unsigned factor, float white, float power) {
  factor = std::max(1u, factor);
  FloatPicture out{(decode.width + factor - 1) / factor, (decode.height + factor - 1) / factor, {}};
  out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0.0f);
  std::vector<float> encoded(65536);
  for (unsigned level = 0; level < encoded.size(); ++level)
    encoded[level] = std::pow(static_cast<float>(level) / std::max(white, 1.0f), power);
  const float* table = encoded.data();
  // Rows of blocks are independent: a few threads share them.
  const auto band = [&](unsigned first, unsigned last) {
    std::vector<double> sums(static_cast<size_t>(out.width) * 3);
    for (unsigned by = first; by < last; ++by) {
      std::fill(sums.begin(), sums.end(), 0.0);
      const unsigned y1 = std::min(decode.height, (by + 1) * factor);
      for (unsigned y = by * factor; y < y1; ++y) {
        const uint16_t* in = decode.row(y);
        // A block's part of the row in floats (a few values), then into its sums.
        for (unsigned bx = 0, x = 0; bx < out.width; ++bx) {
          const unsigned x1 = std::min(decode.width, x + factor);
          float r = 0, g = 0, b = 0;
          for (; x < x1; ++x, in += 3) r += table[in[0]], g += table[in[1]], b += table[in[2]];
          double* sum = &sums[bx * 3];
          sum[0] += r, sum[1] += g, sum[2] += b;
        }
      }
      const unsigned rows = y1 - by * factor;
      for (unsigned bx = 0; bx < out.width; ++bx) {
        const unsigned cols = std::min(decode.width, (bx + 1) * factor) - bx * factor;
        const double norm = 1.0 / (static_cast<double>(rows) * cols);
        for (int c = 0; c < 3; ++c) out.At(bx, by)[c] = static_cast<float>(sums[bx * 3 + c] * norm);
      }
    }
  };
  ForEachRowBand(out.height, PixelThreadBudget(), band);
  return out;
}

FloatPicture ReducePreview(const Rgb8Picture& preview, const Box& area, unsigned factor, std::vector<uint8_t>* clipped) {
  factor = std::max(1u, factor);
  FloatPicture out{std::max(1u, area.Width() / factor), std::max(1u, area.Height() / factor), {}};
  out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0.0f);
  if (clipped) clipped->assign(static_cast<size_t>(out.width) * out.height, 0);
  for (unsigned by = 0; by < out.height; ++by) {
    for (unsigned bx = 0; bx < out.width; ++bx) {
      double sum[3] = {0, 0, 0};
      int hi = 0, count = 0;
      for (unsigned y = area.top + by * factor; y < std::min(area.bottom, area.top + (by + 1) * factor); ++y) {
        for (unsigned x = area.left + bx * factor; x < std::min(area.right, area.left + (bx + 1) * factor); ++x) {
          const uint8_t* px = preview.At(x, y);
          for (int c = 0; c < 3; ++c) sum[c] += px[c], hi = std::max<int>(hi, px[c]);
          ++count;
        }
      }
      for (int c = 0; c < 3; ++c) out.At(bx, by)[c] = count ? static_cast<float>(sum[c] / count / 255.0) : 0.0f;
      if (clipped) (*clipped)[by * out.width + bx] = hi >= 253;
    }
  }
  return out;
}

AxisTap TapAt(double at, unsigned factor, unsigned n) {
  const double r = std::clamp(at / factor - 0.5, 0.0, n - 1.0);
  AxisTap t;
  t.i0 = static_cast<unsigned>(r), t.i1 = std::min(t.i0 + 1, n - 1);
  t.f = static_cast<float>(r - t.i0);
  t.inside = at >= 0 && at <= static_cast<double>(n) * factor;
  return t;
}

Rgb SampleTaps(const FloatPicture& decode, const AxisTap& column, const AxisTap& row) {
  Rgb out{0, 0, 0};
  const auto add = [&](unsigned x, unsigned y, float weight) {
    const float* px = decode.At(x, y);
    for (int c = 0; c < 3; ++c) out[c] += weight * px[c];
  };
  add(column.i0, row.i0, (1 - column.f) * (1 - row.f));
  add(column.i1, row.i0, column.f * (1 - row.f));
  add(column.i0, row.i1, (1 - column.f) * row.f);
  add(column.i1, row.i1, column.f * row.f);
  return out;
}

bool SampleAt(const FloatPicture& decode, unsigned factor, double x, double y, Rgb& out) {
  if (decode.width == 0) return false;
  const AxisTap column = TapAt(x, factor, decode.width), row = TapAt(y, factor, decode.height);
  if (!column.inside || !row.inside) return false;
  out = SampleTaps(decode, column, row);
  return true;
}

std::optional<Placement> PlacePreview(const FloatPicture& preview, const FloatPicture& decode, unsigned factor,
                                      unsigned decodeWidth, unsigned decodeHeight) {
  if (preview.width < 4 || preview.height < 4 || decode.width < 2 || decode.height < 2) return std::nullopt;
  // A small preview is read whole, a larger one at every other pixel each way.
  const unsigned stride = preview.width >= 160 && preview.height >= 96 ? 2 : 1;
  const unsigned gw = (preview.width + stride - 1) / stride, gh = (preview.height + stride - 1) / stride;
  std::vector<float> previewLight(static_cast<size_t>(gw) * gh);
  for (unsigned j = 0; j < gh; ++j)
    for (unsigned i = 0; i < gw; ++i) previewLight[j * gw + i] = Lightness(preview.At(i * stride, j * stride));
  const std::vector<float> previewHigh = HighPass(previewLight, gw, gh);
  std::vector<float> decodeLight(static_cast<size_t>(decode.width) * decode.height);
  for (size_t i = 0; i < decodeLight.size(); ++i) decodeLight[i] = Lightness(&decode.rgb[i * 3]);
  const Grid grid{gw, gh, stride};
  const PlaneView light{decode.width, decode.height, &decodeLight};

  // The crop's four edges move, each on its own, by steps that halve: first lining up the
  // lightness, which finds the picture from afar, down to a preview pixel; then the fine
  // structure, which a camera's local changes of tone do not pull aside, down to a tenth.
  const double pw = preview.width, ph = preview.height;
  double e[4] = {0, 0, static_cast<double>(decodeWidth), static_cast<double>(decodeHeight)};
  const double pixel = std::max(decodeWidth / pw, decodeHeight / ph);
  Placement best;
  for (const bool fine : {false, true}) {
    const auto placed = [&](const double* edges) {
      Placement p{edges[0], edges[1], (edges[2] - edges[0]) / pw, (edges[3] - edges[1]) / ph, 0};
      p.match = Match(fine ? previewHigh : previewLight, grid, light, decode, factor, p, fine);
      return p;
    };
    best = placed(e);
    double step = fine ? 2 * pixel : 0.03 * std::max(decodeWidth, decodeHeight);
    const double finest = (fine ? 0.1 : 1.0) * pixel;
    while (step >= finest) {
      bool moved = false;
      for (int edge = 0; edge < 4 && !moved; ++edge) {
        for (const double delta : {-step, step}) {
          double trial[4] = {e[0], e[1], e[2], e[3]};
          trial[edge] += delta;
          if (trial[2] - trial[0] < pw || trial[3] - trial[1] < ph) continue;
          const Placement p = placed(trial);
          if (p.match > best.match + 1e-6) {
            best = p, std::copy(trial, trial + 4, e), moved = true;
            break;
          }
        }
      }
      if (!moved) step /= 2;
    }
  }
  if (best.match < -1) return std::nullopt;
  return best;
}

}  // namespace rv::look
