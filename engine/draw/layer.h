#pragma once
// The drawing module: 32-bit layers (Cairo ARGB32 image surfaces), vector and raster
// drawing on them, and the handover between layers and FreeImage bitmaps. Only the
// operations the frame and the watermarks need.
#include <FreeImage.h>

#include <cstdint>
#include <string_view>

#include "engine/draw/handles.h"
#include "engine/draw/svg_path.h"

namespace rv::draw {

// Cairo refuses image surfaces wider or taller than this.
inline constexpr int kMaxLayerSide = 32767;

// A straight (not premultiplied) colour.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};
// A colour value as the settings store it: red in the lowest byte, alpha in the top byte.
Rgba FromColorValue(uint32_t colour);

class Font;

// A width x height 32-bit layer. Empty when it could not be created (size not within
// 1..kMaxLayerSide, or no memory); every operation on an empty layer does nothing.
class Layer {
 public:
  Layer() = default;
  static Layer Transparent(int width, int height);
  static Layer Filled(int width, int height, Rgba colour);

  // Recreates the layer at the new size, fully transparent; false (and empty) on failure.
  bool Resize(int width, int height);

  explicit operator bool() const { return surface_ != nullptr; }
  int Width() const;
  int Height() const;
  cairo_surface_t* surface() const { return surface_.get(); }
  // One pixel, un-premultiplied; transparent black outside the layer.
  Rgba Pixel(int x, int y) const;

 private:
  SurfacePtr surface_;
};

// Drawing on a layer. Vector drawing is antialiased; raster drawing is not (shapes and
// text get hard edges). Invalid (false) when the layer is empty or Cairo cannot start.
class Canvas {
 public:
  enum class Mode { Vector, Raster };
  Canvas(Layer& target, Mode mode);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  explicit operator bool() const { return cr_ != nullptr; }
  Mode mode() const { return mode_; }

  // Moves the origin of everything drawn afterwards by (dx, dy).
  void Translate(double dx, double dy);
  void SetColor(Rgba colour);
  // The mode that writes all four channels directly (CAIRO_OPERATOR_SOURCE).
  void SetSourceMode();
  void Rectangle(double x, double y, double width, double height);
  // Appends the path given as SVG path text (see svg_path.h).
  void AppendSvgPath(std::string_view text);
  // Fills and clears the current path.
  void Fill();
  // Covers the whole layer with the current colour (in source mode: replaces every pixel).
  void FillAll();
  // Draws source at (0, 0) with a constant alpha 0..255 (clamped), in the current mode.
  void DrawLayer(const Layer& source, int alpha);

  struct TextSize {
    int width = 0;
    int height = 0;
  };
  // Logical size of one line of text in the font, for this canvas's mode: raster widths are
  // whole pixels (hinted metrics); vector widths are the exact width rounded to an integer.
  TextSize MeasureText(const Font& font, std::string_view text) const;
  // Draws one line with its logical top-left corner at (x, y) in the current colour.
  void DrawText(const Font& font, std::string_view text, double x, double y);

 private:
  CairoPtr cr_;
  Mode mode_;
  SurfacePtr target_;  // own reference, flushed when drawing ends
};

// A 32-bit FreeImage bitmap with straight alpha holding the layer's pixels; nullptr when
// the layer is empty or FreeImage cannot allocate. Lossless up to Cairo's premultiplied
// storage: the values Cairo's PNG writer would give, so a direct copy stands in for a PNG
// round trip in memory (same pixels, without a zlib encode and decode per layer).
// With alpha below 255 the pixels are those of the layer drawn with that constant alpha onto
// a transparent layer (Canvas::DrawLayer), without making that second layer.
FIBITMAP* LayerToFreeImage(const Layer& layer, int alpha = 255);

// A layer holding a FreeImage bitmap's pixels (any depth FreeImage converts to 32 bits,
// directly or through its standard 8-bit type);
// with greyscale every pixel's straight colour becomes (77 r + 150 g + 29 b) / 256,
// truncated, alpha kept. Empty when the bitmap cannot be converted or is too large.
Layer LayerFromFreeImage(FIBITMAP* bitmap, bool greyscale);

}  // namespace rv::draw
