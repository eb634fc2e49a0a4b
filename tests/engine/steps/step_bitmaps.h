#pragma once
// Small generated bitmaps with known pixels for the pixel step tests.
#include <FreeImage.h>

#include <cstdint>
#include <cstring>

#include "engine/image.h"
#include "settings/settings.h"

namespace rv::test {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The default record of a window run with every step switched off.
inline Settings DefaultSettings() {
  Settings s;
  ResetSettings(s, false);
  return s;
}

inline void SetRgb(const Image& img, unsigned x, unsigned y, Rgb c) {
  RGBQUAD q{};
  q.rgbRed = c.r;
  q.rgbGreen = c.g;
  q.rgbBlue = c.b;
  FreeImage_SetPixelColor(img.get(), x, y, &q);
}

inline Rgb GetRgb(const Image& img, unsigned x, unsigned y) {
  RGBQUAD q{};
  FreeImage_GetPixelColor(img.get(), x, y, &q);
  return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

// A 24- or 32-bit bitmap filled with one colour.
inline Image MakeRgb(unsigned w, unsigned h, Rgb fill = {0, 0, 0}, unsigned bpp = 24) {
  Image img(FreeImage_Allocate(static_cast<int>(w), static_cast<int>(h), static_cast<int>(bpp)));
  if (!img) return img;
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) SetRgb(img, x, y, fill);
  return img;
}

// A 24-bit bitmap of pseudo-random pixels (fixed seed: the same every run).
inline Image MakeNoise(unsigned w, unsigned h, uint32_t seed = 12345) {
  Image img(FreeImage_Allocate(static_cast<int>(w), static_cast<int>(h), 24));
  for (unsigned y = 0; y < h; ++y) {
    BYTE* line = FreeImage_GetScanLine(img.get(), static_cast<int>(y));
    for (unsigned i = 0; i < w * 3; ++i) {
      seed = seed * 1664525u + 1013904223u;
      line[i] = static_cast<BYTE>(seed >> 24);
    }
  }
  return img;
}

// An 8-bit greyscale bitmap (FreeImage gives it a greyscale palette).
inline Image MakeGrey(unsigned w, unsigned h, uint8_t fill = 0) {
  Image img(FreeImage_Allocate(static_cast<int>(w), static_cast<int>(h), 8));
  if (!img) return img;
  for (unsigned y = 0; y < h; ++y) std::memset(FreeImage_GetScanLine(img.get(), static_cast<int>(y)), fill, w);
  return img;
}

inline void SetGrey(const Image& img, unsigned x, unsigned y, uint8_t v) {
  BYTE index = v;
  FreeImage_SetPixelIndex(img.get(), x, y, &index);
}

// An 8-bit grey gradient: value = (x * 7 + y * 3) mod 256.
inline Image MakeGreyGradient(unsigned w, unsigned h) {
  Image img = MakeGrey(w, h);
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) SetGrey(img, x, y, static_cast<uint8_t>((x * 7 + y * 3) & 0xFF));
  return img;
}

// Palette index of a pixel of a 1-, 4- or 8-bit image.
inline unsigned GetIndex(const Image& img, unsigned x, unsigned y) {
  BYTE index = 0;
  FreeImage_GetPixelIndex(img.get(), x, y, &index);
  return index;
}

// Colour of a pixel of a palettised image.
inline Rgb PaletteRgb(const Image& img, unsigned x, unsigned y) {
  const RGBQUAD& q = FreeImage_GetPalette(img.get())[GetIndex(img, x, y)];
  return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

// A 48-bit RGB16 bitmap; pixel (x, y) gets fn(x, y) as FIRGB16.
template <typename Fn>
Image MakeRgb16(unsigned w, unsigned h, Fn fn) {
  Image img(FreeImage_AllocateT(FIT_RGB16, static_cast<int>(w), static_cast<int>(h), 48));
  for (unsigned y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(img.get(), static_cast<int>(y)));
    for (unsigned x = 0; x < w; ++x) line[x] = fn(x, y);
  }
  return img;
}

inline Image MakeRgb16(unsigned w, unsigned h, FIRGB16 fill) {
  return MakeRgb16(w, h, [fill](unsigned, unsigned) { return fill; });
}

// A 48-bit image with a wide range of light, as a RAW decoder gives.
inline Image MakeHdr16(unsigned w, unsigned h) {
  return MakeRgb16(w, h, [w, h](unsigned x, unsigned y) {
    const auto r = static_cast<WORD>(65535u * x / (w - 1));
    const auto g = static_cast<WORD>(65535u * y / (h - 1));
    const auto b = static_cast<WORD>(((x * 13 + y * 29) % 17) * 3000u + 40u);
    return FIRGB16{r, g, b};
  });
}

// A copy that the test keeps while the original goes through a step.
inline Image CloneOf(const Image& img) { return Image(FreeImage_Clone(img.get())); }

// Same type, size, depth, palette and pixel bytes.
inline bool SamePixels(FIBITMAP* a, FIBITMAP* b) {
  if (!a || !b) return false;
  if (FreeImage_GetImageType(a) != FreeImage_GetImageType(b) || FreeImage_GetWidth(a) != FreeImage_GetWidth(b) ||
      FreeImage_GetHeight(a) != FreeImage_GetHeight(b) || FreeImage_GetBPP(a) != FreeImage_GetBPP(b))
    return false;
  const unsigned colours = FreeImage_GetColorsUsed(a);
  if (colours != FreeImage_GetColorsUsed(b)) return false;
  if (colours && std::memcmp(FreeImage_GetPalette(a), FreeImage_GetPalette(b), colours * sizeof(RGBQUAD)) != 0)
    return false;
  const unsigned line = FreeImage_GetLine(a);
  for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y) {
    if (std::memcmp(FreeImage_GetScanLine(a, static_cast<int>(y)), FreeImage_GetScanLine(b, static_cast<int>(y)),
                    line) != 0)
      return false;
  }
  return true;
}
inline bool SamePixels(const Image& a, const Image& b) { return SamePixels(a.get(), b.get()); }
inline bool SamePixels(const Image& a, FIBITMAP* b) { return SamePixels(a.get(), b); }

}  // namespace rv::test
