/*
 * Compares a rendering with a camera preview by mean colour distance, and two renderings by how
 * well their fine detail correlates. MeasureLook first compares whole frames resized to a common
 * size, then finds where the preview lies on the rendering and measures again under that
 * placement. The placed figures need the placement to succeed, so a failure there returns with
 * just the whole-frame figures set. The bitmap helpers address rows from the top, while FreeImage
 * stores them bottom-up. DetailCorrelation is independent of placement and works on high-passed
 * lightness.
 */
#include "support/look_measure.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/load/look/look_geometry.h"

namespace rv::test {
namespace {

using look::Rgb;

}  // namespace

Image ToBitmap(const look::Rgb8Picture& p) {
  Image image(FreeImage_Allocate(static_cast<int>(p.width), static_cast<int>(p.height), 24));
  for (unsigned y = 0; y < p.height; ++y) {
    BYTE* line = FreeImage_GetScanLine(image.get(), static_cast<int>(p.height - 1 - y));
    for (unsigned x = 0; x < p.width; ++x, line += 3) {
      const uint8_t* px = p.At(x, y);
      line[FI_RGBA_RED] = px[0], line[FI_RGBA_GREEN] = px[1], line[FI_RGBA_BLUE] = px[2];
    }
  }
  return image;
}

namespace {

// Steps three bytes per pixel, so the bitmap must be 24-bit; y counts from the top.
Rgb PixelOf(FIBITMAP* image, unsigned x, unsigned y) {
  const BYTE* px = FreeImage_GetScanLine(image, static_cast<int>(FreeImage_GetHeight(image) - 1 - y)) + 3 * x;
  return {px[FI_RGBA_RED] / 255.0f, px[FI_RGBA_GREEN] / 255.0f, px[FI_RGBA_BLUE] / 255.0f};
}

// Mean distance of two 24-bit pictures of one size.
double FrameDistance(FIBITMAP* a, FIBITMAP* b) {
  // The size comes from a alone, so b must be at least as large.
  const unsigned w = FreeImage_GetWidth(a), h = FreeImage_GetHeight(a);
  double sum = 0;
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) sum += look::DeltaE76(PixelOf(a, x, y), PixelOf(b, x, y));
  return sum / (static_cast<double>(w) * h);
}

Image Scaled(FIBITMAP* image, unsigned longSide) {
  const unsigned w = FreeImage_GetWidth(image), h = FreeImage_GetHeight(image);
  const double f = static_cast<double>(longSide) / std::max(w, h);
  // Keeps the aspect ratio: 6000 x 4000 at a long side of 256 becomes 256 x 171. The floor of 1
  // keeps a very narrow image from rounding to a zero side.
  return Image(FreeImage_Rescale(image, std::max(1, static_cast<int>(std::lround(w * f))),
                                 std::max(1, static_cast<int>(std::lround(h * f))), FILTER_BOX));
}

struct Placed {
  // -1 marks a figure for which no pixel could be measured.
  double plain = -1, blurred = -1, ownColours = -1;
};

// Mean distance of the reduced preview to the rendering averaged over each of its pixels'
// footprints (2 x 2 points), under the placement; and of both after a 3 x 3 box mean over
// the pixels that lie on the rendering; and with the rendering's 3 x 3 means swapped for the
// preview's.
Placed PlacedDistance(const look::FloatPicture& preview, const look::FloatPicture& rendering, unsigned factor,
                      const look::Placement& p) {
  const unsigned w = preview.width, h = preview.height;
  std::vector<Rgb> ours(static_cast<size_t>(w) * h), theirs(ours.size());
  std::vector<uint8_t> inside(ours.size(), 0);
  for (unsigned v = 0; v < h; ++v)
    for (unsigned u = 0; u < w; ++u) {
      Rgb mean{0, 0, 0}, at;
      bool in = true;
      // The four points sit at 0.25 and 0.75 of the pixel on each axis: bit 0 of q picks the
      // column, bit 1 the row. One miss ends the loop and drops the pixel, so a partial mean is
      // never compared.
      for (int q = 0; q < 4 && in; ++q) {
        in = look::SampleAt(rendering, factor, p.x0 + p.sx * (u + 0.25 + 0.5 * (q & 1)),
                            p.y0 + p.sy * (v + 0.25 + 0.5 * (q >> 1)), at);
        for (int c = 0; c < 3; ++c) mean[c] += at[c] / 4;
      }
      if (!in) continue;
      const float* t = preview.At(u, v);
      const size_t i = static_cast<size_t>(v) * w + u;
      ours[i] = mean, theirs[i] = {t[0], t[1], t[2]}, inside[i] = 1;
    }
  // Neighbours off the rendering or outside the picture are left out, so a corner averages at most
  // four pixels. Call it just for a pixel marked inside: that pixel counts itself, which keeps n
  // above zero.
  const auto boxed = [&](const std::vector<Rgb>& picture, unsigned u, unsigned v) {
    Rgb sum{0, 0, 0};
    int n = 0;
    for (unsigned y = v ? v - 1 : 0; y <= std::min(v + 1, h - 1); ++y)
      for (unsigned x = u ? u - 1 : 0; x <= std::min(u + 1, w - 1); ++x)
        if (inside[static_cast<size_t>(y) * w + x]) {
          for (int c = 0; c < 3; ++c) sum[c] += picture[static_cast<size_t>(y) * w + x][c];
          ++n;
        }
    for (int c = 0; c < 3; ++c) sum[c] /= static_cast<float>(n);
    return sum;
  };
  double plain = 0, blurred = 0, ownColours = 0;
  size_t count = 0;
  for (unsigned v = 0; v < h; ++v)
    for (unsigned u = 0; u < w; ++u) {
      const size_t i = static_cast<size_t>(v) * w + u;
      if (!inside[i]) continue;
      const Rgb a = boxed(ours, u, v), b = boxed(theirs, u, v);
      Rgb swapped;
      // Keeps the rendering's deviation from its local mean but moves it onto the preview's mean:
      // 0.50 with a mean of 0.45 and a preview mean of 0.60 gives 0.65.
      for (int c = 0; c < 3; ++c) swapped[c] = std::clamp(ours[i][c] - a[c] + b[c], 0.0f, 1.0f);
      plain += look::DeltaE76(ours[i], theirs[i]);
      blurred += look::DeltaE76(a, b);
      ownColours += look::DeltaE76(swapped, theirs[i]);
      ++count;
    }
  if (!count) return {};
  return {plain / count, blurred / count, ownColours / count};
}

std::vector<float> Lightness(FIBITMAP* image, unsigned x0, unsigned y0, unsigned w, unsigned h) {
  std::vector<float> light(static_cast<size_t>(w) * h);
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) {
      const Rgb c = PixelOf(image, x0 + x, y0 + y);
      // The weights are applied to the stored display values directly, without linearising them
      // first.
      light[y * w + x] = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
    }
  return light;
}

std::vector<float> HighPass(const std::vector<float>& light, unsigned w, unsigned h) {
  std::vector<float> out(light.size(), 0.0f);
  // The bounds are written as y + 2 < h because h - 2 would wrap for tiny unsigned sizes. The
  // two-pixel border stays 0, as does the whole result when a side is under 5.
  for (unsigned y = 2; y + 2 < h; ++y)
    for (unsigned x = 2; x + 2 < w; ++x) {
      float mean = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) mean += light[(y + dy) * w + x + dx];
      out[y * w + x] = light[y * w + x] - mean / 25;
    }
  return out;
}

}  // namespace

LookDistances MeasureLook(FIBITMAP* rendering, const look::Rgb8Picture& preview) {
  LookDistances d;
  const Image reference = ToBitmap(preview);
  const unsigned previewLong = std::max(preview.width, preview.height);
  {
    Image resized(FreeImage_Rescale(rendering, static_cast<int>(preview.width), static_cast<int>(preview.height),
                                    FILTER_BOX));
    d.frame = FrameDistance(resized.get(), reference.get());
    // A preview smaller than 256 pixels is not enlarged.
    const unsigned side = std::min(256u, previewLong);
    const Image b = Scaled(reference.get(), side);
    // Takes its size from b, not from its own aspect ratio, because FrameDistance needs matching
    // sizes.
    const Image a(FreeImage_Rescale(rendering, static_cast<int>(b.Width()), static_cast<int>(b.Height()), FILTER_BOX));
    d.frame256 = FrameDistance(a.get(), b.get());
  }
  // The rendering as 16-bit rows of display values, for placing the preview on it.
  Image wide(FreeImage_ConvertToRGB16(rendering));
  const unsigned width = wide.Width(), height = wide.Height();
  // The callback reads from wide by reference, so wide must outlive rows; it also turns top-down
  // row numbers into FreeImage's bottom-up ones.
  const look::LinearRows rows{width, height, [&wide, height](unsigned y) {
                                return reinterpret_cast<const uint16_t*>(
                                    FreeImage_GetScanLine(wide.get(), static_cast<int>(height - 1 - y)));
                              }};
  const look::Box area = look::PictureArea(preview);
  // Rounds up so the long side ends at about 320 or less: 1620 pixels give k = 6, hence 270.
  const unsigned k = std::max(1u, (std::max(area.Width(), area.Height()) + 319) / 320);
  const look::FloatPicture small = look::ReducePreview(preview, area, k);
  const auto reducedFor = [&](const look::FloatPicture& p, unsigned& factor) {
    // Rendering pixels per preview pixel, halved below so that the 2 x 2 sample points each cover
    // about one reduced pixel. A 6000 x 4000 rendering against 270 x 180 gives 22.2, hence a
    // factor of 11.
    const double footprint = std::min(static_cast<double>(width) / p.width, static_cast<double>(height) / p.height);
    factor = std::max(1u, static_cast<unsigned>(std::lround(footprint / 2)));
    return look::ReduceEncoded(rows, factor, 65535, 1);
  };
  unsigned factor = 1;
  const look::FloatPicture reducedSmall = reducedFor(small, factor);
  const auto placement = look::PlacePreview(small, reducedSmall, factor, width, height);
  if (!placement) return d;
  {
    // Preview pixel a lies at x0 + sx * ((a - left) / k): its whole frame on the rendering.
    const look::Placement& p = *placement;
    // The placement locates the corner of the picture area, so the frame's corner lies area.left /
    // k reduced pixels further left. With left = 40, k = 4 and sx = 20 that is 200 rendering
    // pixels.
    const double left = p.x0 - p.sx * area.left / k, top = p.y0 - p.sy * area.top / k;
    const auto edge = [](double v, unsigned size) {
      // Clamping keeps the crop rectangle within the rendering when the preview's frame reaches
      // past it.
      return static_cast<int>(std::clamp(std::lround(v), 0l, static_cast<long>(size)));
    };
    const int l = edge(left, width), t = edge(top, height);
    const int r = edge(left + p.sx * preview.width / k, width), b = edge(top + p.sy * preview.height / k, height);
    // A crop under 8 pixels on either side is not measured, and cropFrame stays -1.
    if (r - l >= 8 && b - t >= 8) {
      const Image crop(FreeImage_Copy(rendering, l, t, r, b));
      const Image resized(FreeImage_Rescale(crop.get(), static_cast<int>(preview.width),
                                            static_cast<int>(preview.height), FILTER_BOX));
      d.cropFrame = FrameDistance(resized.get(), reference.get());
    }
  }
  for (const bool full : {false, true}) {
    const unsigned side = full ? previewLong : std::min(256u, previewLong);
    const unsigned reduction = std::max(1u, (std::max(area.Width(), area.Height()) + side - 1) / side);
    const look::FloatPicture target = look::ReducePreview(preview, area, reduction);
    look::Placement p = *placement;
    // The scales were found for pixels k wide and are converted to this pass's reduction: sx =
    // 22.2 at k = 6 becomes 3.7 at reduction 1. The origin is unchanged, since both reductions
    // start at the same area corner.
    p.sx = p.sx * reduction / k, p.sy = p.sy * reduction / k;
    unsigned f = 1;
    const look::FloatPicture reduced = reducedFor(target, f);
    const Placed placed = PlacedDistance(target, reduced, f, p);
    (full ? d.placed : d.placed256) = placed.plain;
    if (full) d.placedBlurred = placed.blurred, d.placedOwnColours = placed.ownColours;
  }
  return d;
}

double DetailCorrelation(FIBITMAP* a, FIBITMAP* b) {
  const unsigned width = FreeImage_GetWidth(a), height = FreeImage_GetHeight(a);
  // Differing sizes give 0, the same value as no correlation.
  if (width != FreeImage_GetWidth(b) || height != FreeImage_GetHeight(b)) return 0;
  const unsigned w = std::min(1024u, width), h = std::min(1024u, height);
  const unsigned x0 = (width - w) / 2, y0 = (height - h) / 2;
  const std::vector<float> ha = HighPass(Lightness(a, x0, y0, w, h), w, h);
  const std::vector<float> hb = HighPass(Lightness(b, x0, y0, w, h), w, h);
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (size_t i = 0; i < ha.size(); ++i)
    sa += ha[i], sb += hb[i], saa += ha[i] * ha[i], sbb += hb[i] * hb[i], sab += ha[i] * hb[i];
  const double n = static_cast<double>(ha.size());
  // Sums of squared deviations, not divided by n; the covariance term is left undivided too, so n
  // cancels in the quotient. A flat picture has no variance and yields 0 instead of a division by
  // zero.
  const double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  return va > 0 && vb > 0 ? (sab - sa * sb / n) / std::sqrt(va * vb) : 0;
}

}  // namespace rv::test
