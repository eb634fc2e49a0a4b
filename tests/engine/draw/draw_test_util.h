#pragma once
// Pixel helpers for the drawing-layer tests: coordinates count from the top-left corner
// (FreeImage's scanlines count from the bottom).
#include <FreeImage.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/image.h"
#include "settings/settings.h"

namespace rv::drawtest {

struct Px {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Px&) const = default;
};

inline std::string ToString(const Px& p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
         std::to_string(p.a) + ")";
}

inline Settings Defaults() {
  Settings s;
  ResetSettings(s, true);
  return s;
}

// A pixel of a 24- or 32-bit bitmap (alpha 255 for 24 bits).
inline Px At(FIBITMAP* dib, int x, int y) {
  const unsigned bpp = FreeImage_GetBPP(dib);
  const BYTE* p = FreeImage_GetScanLine(dib, static_cast<int>(FreeImage_GetHeight(dib)) - 1 - y) + x * (bpp / 8);
  return {p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE], bpp == 32 ? p[FI_RGBA_ALPHA] : BYTE{255}};
}
inline Px At(const Image& img, int x, int y) { return At(img.get(), x, y); }

inline void Put(FIBITMAP* dib, int x, int y, Px c) {
  const unsigned bpp = FreeImage_GetBPP(dib);
  BYTE* p = FreeImage_GetScanLine(dib, static_cast<int>(FreeImage_GetHeight(dib)) - 1 - y) + x * (bpp / 8);
  p[FI_RGBA_RED] = c.r;
  p[FI_RGBA_GREEN] = c.g;
  p[FI_RGBA_BLUE] = c.b;
  if (bpp == 32) p[FI_RGBA_ALPHA] = c.a;
}

// A 24- or 32-bit bitmap whose pixel (x, y) is fn(x, y).
inline Image Make(int w, int h, unsigned bpp, const std::function<Px(int, int)>& fn) {
  Image img(FreeImage_Allocate(w, h, static_cast<int>(bpp), FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Put(img.get(), x, y, fn(x, y));
  return img;
}
inline Image Solid(int w, int h, unsigned bpp, Px c) {
  return Make(w, h, bpp, [c](int, int) { return c; });
}
// A pattern whose blue channel is always 100, so it never equals a pure band colour.
inline Image Pattern(int w, int h) {
  return Make(w, h, 24, [](int x, int y) {
    return Px{static_cast<uint8_t>((x * 7) % 200), static_cast<uint8_t>((y * 5) % 200), 100, 255};
  });
}

struct Box {
  int x = 0, y = 0, w = 0, h = 0;  // w == 0: no pixel matched
  bool operator==(const Box&) const = default;
};
inline std::string ToString(const Box& b) {
  return "[" + std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" +
         std::to_string(b.h) + "]";
}

// The bounding box of the pixels for which pred holds.
inline Box BoundingBox(FIBITMAP* dib, const std::function<bool(Px)>& pred) {
  const int w = static_cast<int>(FreeImage_GetWidth(dib)), h = static_cast<int>(FreeImage_GetHeight(dib));
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pred(At(dib, x, y))) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace rv::drawtest

namespace rv::drawtest {

// Same size and the same red, green and blue everywhere (24 or 32 bits).
inline bool SameRgb(FIBITMAP* a, FIBITMAP* b) {
  if (!a || !b || FreeImage_GetWidth(a) != FreeImage_GetWidth(b) || FreeImage_GetHeight(a) != FreeImage_GetHeight(b))
    return false;
  for (int y = 0; y < static_cast<int>(FreeImage_GetHeight(a)); ++y)
    for (int x = 0; x < static_cast<int>(FreeImage_GetWidth(a)); ++x) {
      Px p = At(a, x, y), q = At(b, x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b) return false;
    }
  return true;
}
inline bool SameRgb(const Image& a, const Image& b) { return SameRgb(a.get(), b.get()); }

}  // namespace rv::drawtest
