/*
 * Converts colours and turns pictures for the camera-look fit. A colour difference runs from sRGB
 * values through linear light and XYZ into CIELAB, where the plain Euclidean distance is taken.
 * Turning copies the pixels into a new picture and leaves the input as it was.
 */
#include "engine/load/look/look_picture.h"

#include <cmath>

namespace rv::look {
namespace {

double LabF(double t) {
  constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;
  return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
}

std::array<double, 3> Lab(const Rgb& c) {
  const double r = SrgbToLinear(c[0]), g = SrgbToLinear(c[1]), b = SrgbToLinear(c[2]);
  // sRGB primaries to XYZ, divided by the D65 white.
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

}  // namespace

float SrgbToLinear(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float v) {
  // Negative light is cut to 0, while values above 1 are not capped and come out above 1.
  if (v <= 0) return 0;
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}

double DeltaE76(const Rgb& a, const Rgb& b) {
  const auto la = Lab(a), lb = Lab(b);
  return std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                   (la[2] - lb[2]) * (la[2] - lb[2]));
}

Rgb8Picture Oriented(const Rgb8Picture& in, int orientation) {
  // 1 is already upright, and a value outside the Exif range is treated the same way.
  if (orientation < 2 || orientation > 8) return in;
  const unsigned w = in.width, h = in.height;
  const bool turned = orientation >= 5;
  Rgb8Picture out{turned ? h : w, turned ? w : h, std::vector<uint8_t>(in.rgb.size())};
  for (unsigned y = 0; y < out.height; ++y) {
    for (unsigned x = 0; x < out.width; ++x) {
      unsigned sx = x, sy = y;
      // Each case names the source of an output pixel. A 3 x 2 input under orientation 6 gives a 2
      // x 3 output whose pixel (0, 0) reads (0, 1), the bottom-left corner: a quarter turn
      // clockwise.
      switch (orientation) {
        case 2: sx = w - 1 - x; break;
        case 3: sx = w - 1 - x, sy = h - 1 - y; break;
        case 4: sy = h - 1 - y; break;
        case 5: sx = y, sy = x; break;
        case 6: sx = y, sy = h - 1 - x; break;
        case 7: sx = w - 1 - y, sy = h - 1 - x; break;
        case 8: sx = w - 1 - y, sy = x; break;
      }
      const uint8_t* from = in.At(sx, sy);
      uint8_t* to = out.At(x, y);
      to[0] = from[0], to[1] = from[1], to[2] = from[2];
    }
  }
  return out;
}

}  // namespace rv::look
