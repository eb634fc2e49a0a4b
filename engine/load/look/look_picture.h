#pragma once
// Plain pictures for the camera look: the RAW decode as rows of 16-bit linear RGB, the
// camera's preview as 8-bit sRGB, and the colour measure the fit is judged by. No
// FreeImage here, so the fit is tested on pictures made in memory.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace rv::look {

// Rows of interleaved 16-bit linear RGB, top row first.
struct LinearRows {
  unsigned width = 0, height = 0;
  std::function<const uint16_t*(unsigned y)> row;
};

// Interleaved 8-bit RGB (sRGB), top row first.
struct Rgb8Picture {
  unsigned width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(unsigned x, unsigned y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  uint8_t* At(unsigned x, unsigned y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Interleaved float RGB, top row first.
struct FloatPicture {
  unsigned width = 0, height = 0;
  std::vector<float> rgb;
  const float* At(unsigned x, unsigned y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  float* At(unsigned x, unsigned y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

using Rgb = std::array<float, 3>;

// sRGB-encoded value (0..1) to linear light and back.
float SrgbToLinear(float v);
float LinearToSrgb(float v);

// CIE76 colour distance of two sRGB-encoded colours (0..1), through CIELAB (D65).
double DeltaE76(const Rgb& a, const Rgb& b);

// Turns a picture by an Exif orientation (1 to 8), as a viewer shows it.
Rgb8Picture Oriented(const Rgb8Picture& picture, int orientation);

}  // namespace rv::look
