/*
 * Computes contrast from linear-light luminance and uses it to pick a legible link colour and to
 * outline faint pictures. Linear feeds RelativeLuminance, which feeds ContrastRatio, and both the
 * colour search and AddRim compare that ratio with their own threshold. Nothing is kept between
 * calls; AddRim changes the caller's pixels in place.
 */
#include "shell/core/contrast.h"

#include <algorithm>
#include <cmath>

namespace rv::shell {

namespace {

double Linear(uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgb Mix(Rgb from, Rgb to, double t) {
  // The difference is taken in int, so it may be negative; t from 0 to 1 keeps the result within a
  // byte. From 255 to 0 at 0.5 gives 127.5, rounded to 128.
  const auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
}

// Alpha at or above this counts as part of the picture.
constexpr uint8_t kOpaque = 128;

}  // namespace

double RelativeLuminance(Rgb c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

double ContrastRatio(Rgb a, Rgb b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkBackground(Rgb background) { return RelativeLuminance(background) < 0.18; }

Rgb ReadableLinkColour(Rgb background) {
  const Rgb blue{0, 0, 255};
  if (ContrastRatio(blue, background) >= kTextContrast) return blue;
  // Towards the end that is farther from the background, in small steps, until it reads.
  const Rgb end = RelativeLuminance(background) < 0.18 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  // The split at 0.18 makes the end colour sufficient: white on 0.18 gives 1.05 / 0.23, about
  // 4.56, and black gives 0.23 / 0.05 = 4.6. Step 100 is the end colour itself.
  for (int step = 1; step <= 100; ++step) {
    const Rgb c = Mix(blue, end, step / 100.0);
    if (ContrastRatio(c, background) >= kTextContrast) return c;
  }
  return end;
}

void AddRim(std::vector<uint8_t>& rgba, int width, int height, Rgb background, Rgb rim) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return;
  const auto at = [&](int x, int y) { return (static_cast<size_t>(y) * width + x) * 4; };
  // Opaque pixels that do not stand out from the background.
  std::vector<uint8_t> faint(static_cast<size_t>(width) * height, 0);
  // The mask is finished before any pixel is painted, so rim pixels never count as picture and the
  // rim stays one pixel wide.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = at(x, y);
      faint[static_cast<size_t>(y) * width + x] =
          rgba[i + 3] >= kOpaque && ContrastRatio({rgba[i], rgba[i + 1], rgba[i + 2]}, background) < kGraphicContrast;
    }
  const std::vector<uint8_t> before = rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = at(x, y);
      if (before[i + 3] >= kOpaque) continue;
      bool touches = false;
      // Diagonal neighbours count too; positions outside the picture are skipped.
      for (int dy = -1; dy <= 1 && !touches; ++dy)
        for (int dx = -1; dx <= 1 && !touches; ++dx) {
          const int nx = x + dx, ny = y + dy;
          touches = nx >= 0 && ny >= 0 && nx < width && ny < height && faint[static_cast<size_t>(ny) * width + nx];
        }
      if (!touches) continue;
      rgba[i] = rim.r;
      rgba[i + 1] = rim.g;
      rgba[i + 2] = rim.b;
      rgba[i + 3] = 255;
    }
}

}  // namespace rv::shell
