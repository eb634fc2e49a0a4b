/*
 * Pixels live in Cairo ARGB32 surfaces, premultiplied, and a Layer owns one such surface or none.
 * A Canvas opens a Cairo context on a layer and flushes the surface when it is destroyed, so it
 * should be gone before the layer's memory is read directly. LayerFromFreeImage premultiplies
 * straight bitmap pixels on the way in; LayerToFreeImage and Pixel divide the alpha out again on
 * the way out. A surface, context or bitmap that cannot be made shows as an empty layer, a false
 * canvas or a null pointer.
 */
#include "engine/draw/layer.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/font.h"

namespace rv::draw {
namespace {

// Zero is refused too, although Cairo would create a surface of that size, so a layer that is not
// empty has at least one pixel.
bool SizeOk(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxLayerSide && height <= kMaxLayerSide;
}

SurfacePtr NewSurface(int width, int height) {
  if (!SizeOk(width, height)) return nullptr;
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // Cairo reports failure through an error surface, not a null pointer, so only the status tells.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;  // Cairo clears new image surfaces to transparent
}

// round(a * b / 255), the product Cairo (pixman) uses for premultiplying.
inline uint8_t Mul255(unsigned a, unsigned b) {
  // Rounds exactly without dividing: 200 * 128 + 128 = 25728, then (100 + 25728) >> 8 = 100, and
  // 25600 / 255 is 100.4.
  const unsigned t = a * b + 0x80;
  return static_cast<uint8_t>(((t >> 8) + t) >> 8);
}

// The inverse Cairo's own PNG writer applies.
inline uint8_t Unmul(unsigned c, unsigned alpha) {
  // Adding half of alpha rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. alpha
  // must not be 0, and a c above alpha would wrap in the byte.
  return static_cast<uint8_t>((c * 255 + alpha / 2) / alpha);
}

// Unmul for every alpha and premultiplied value (64 KiB), so a layer's handover needs no
// division per pixel.
struct UnmulTable {
  uint8_t value[256][256];
  UnmulTable() {
    // Alpha 0 has no colour to recover and gives 0. A value above its alpha is capped at 255,
    // where Unmul would wrap.
    for (unsigned a = 0; a < 256; ++a)
      for (unsigned c = 0; c < 256; ++c) value[a][c] = a == 0 ? 0 : (c > a ? 255 : Unmul(c, a));
  }
};
const UnmulTable& Unmuls() {
  // Built on the first call; C++ makes that happen once even when several threads arrive together.
  static const UnmulTable table;
  return table;
}

}  // namespace

// For example, 0x80102030 gives r 0x30, g 0x20, b 0x10 and a 0x80.
Rgba FromColorValue(uint32_t colour) {
  return {static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
          static_cast<uint8_t>((colour >> 16) & 0xFF), static_cast<uint8_t>((colour >> 24) & 0xFF)};
}

// ---------------------------------------------------------------------------------------
// Layer

Layer Layer::Transparent(int width, int height) {
  Layer layer;
  layer.surface_ = NewSurface(width, height);
  return layer;
}

Layer Layer::Filled(int width, int height, Rgba colour) {
  Layer layer = Transparent(width, height);
  if (layer) {
    // The canvas ends with this block, so its destructor flushes the fill before the layer is
    // returned.
    Canvas canvas(layer, Canvas::Mode::Raster);
    if (!canvas) return Layer();
    canvas.SetSourceMode();
    canvas.SetColor(colour);
    canvas.FillAll();
  }
  return layer;
}

bool Layer::Resize(int width, int height) {
  // The old pixels are gone even when the new surface fails. A Canvas still open on this layer
  // keeps its reference to the old surface and goes on drawing there.
  surface_ = NewSurface(width, height);
  return surface_ != nullptr;
}

int Layer::Width() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int Layer::Height() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }

Rgba Layer::Pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= Width() || y >= Height()) return {};
  // Cairo may still hold pending drawing; direct access to the pixel data requires a flush first.
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  // An ARGB32 pixel is one native-endian word with alpha on top, so reading whole words keeps the
  // shifts right on either byte order.
  const uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
  const unsigned a = p >> 24;
  // Unmul would divide by zero here.
  if (a == 0) return {};
  return {Unmul((p >> 16) & 0xFF, a), Unmul((p >> 8) & 0xFF, a), Unmul(p & 0xFF, a), static_cast<uint8_t>(a)};
}

// ---------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(Layer& target, Mode mode) : mode_(mode) {
  // cr_ is set only after the context has proved good, so each early return leaves the canvas
  // false and its drawing methods without effect.
  if (!target) return;
  CairoPtr cr(cairo_create(target.surface()));
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_set_antialias(cr.get(), mode == Mode::Raster ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
  cr_ = std::move(cr);
  // The extra reference keeps the surface alive for the destructor's flush even if the layer is
  // resized first.
  target_.reset(cairo_surface_reference(target.surface()));
}

Canvas::~Canvas() {
  // The context goes before the flush, so nothing can draw through it afterwards.
  cr_.reset();
  if (target_) cairo_surface_flush(target_.get());
}

void Canvas::Translate(double dx, double dy) {
  if (cr_) cairo_translate(cr_.get(), dx, dy);
}

void Canvas::SetColor(Rgba c) {
  if (cr_) cairo_set_source_rgba(cr_.get(), c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void Canvas::SetSourceMode() {
  if (cr_) cairo_set_operator(cr_.get(), CAIRO_OPERATOR_SOURCE);
}

void Canvas::Rectangle(double x, double y, double width, double height) {
  if (cr_) cairo_rectangle(cr_.get(), x, y, width, height);
}

// Only extends the current path; nothing is painted until Fill. Text that breaks off still adds
// the operations parsed before the fault.
void Canvas::AppendSvgPath(std::string_view text) {
  if (!cr_) return;
  for (const PathOp& op : ParseSvgPath(text)) {
    switch (op.kind) {
      case PathOp::MoveTo: cairo_move_to(cr_.get(), op.x, op.y); break;
      case PathOp::LineTo: cairo_line_to(cr_.get(), op.x, op.y); break;
      case PathOp::Close: cairo_close_path(cr_.get()); break;
    }
  }
}

void Canvas::Fill() {
  if (cr_) cairo_fill(cr_.get());
}

void Canvas::FillAll() {
  // Paint ignores the current path and leaves it in place for a later Fill.
  if (cr_) cairo_paint(cr_.get());
}

void Canvas::DrawLayer(const Layer& source, int alpha) {
  if (!cr_ || !source) return;
  alpha = std::clamp(alpha, 0, 255);
  // This replaces the current colour as Cairo's source, so SetColor is needed again before further
  // fills or text. The origin given here follows earlier Translate calls.
  cairo_set_source_surface(cr_.get(), source.surface(), 0, 0);
  if (alpha == 255)
    cairo_paint(cr_.get());
  else
    cairo_paint_with_alpha(cr_.get(), alpha / 255.0);
}

Canvas::TextSize Canvas::MeasureText(const Font& font, std::string_view text) const {
  LayoutPtr layout = font.MakeLayout(text, mode_ == Mode::Raster);
  if (!layout) return {};
  PangoRectangle logical{};
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  TextSize size{logical.width, logical.height};
  // The exact width is in Pango units, 1024 to the pixel: 10700 units are 10.45 pixels and give
  // 10. The height stays the pixel extents' in both modes.
  if (mode_ == Mode::Vector) {
    PangoRectangle exact{};
    pango_layout_get_extents(layout.get(), nullptr, &exact);
    size.width = static_cast<int>(std::lround(static_cast<double>(exact.width) / PANGO_SCALE));
  }
  return size;
}

void Canvas::DrawText(const Font& font, std::string_view text, double x, double y) {
  if (!cr_) return;
  LayoutPtr layout = font.MakeLayout(text, mode_ == Mode::Raster);
  if (!layout) return;
  cairo_move_to(cr_.get(), x, y);
  pango_cairo_show_layout(cr_.get(), layout.get());
  // Drops the current point the move left behind, so it cannot join the next shape. A path
  // appended but not yet filled is lost as well.
  cairo_new_path(cr_.get());
}

// ---------------------------------------------------------------------------------------
// Handover

FIBITMAP* LayerToFreeImage(const Layer& layer, int alpha) {
  if (!layer) return nullptr;
  alpha = std::clamp(alpha, 0, 255);
  cairo_surface_t* surface = layer.surface();
  cairo_surface_flush(surface);
  const int width = layer.Width(), height = layer.Height();
  FIBITMAP* dib = FreeImage_Allocate(width, height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
  if (!dib) return nullptr;
  const UnmulTable& unmul = Unmuls();
  const unsigned fade = static_cast<unsigned>(alpha);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    BYTE* dst = FreeImage_GetScanLine(dib, height - 1 - y);  // Cairo top-down, FreeImage bottom-up
    for (int x = 0; x < width; ++x, dst += 4) {
      const uint32_t p = src[x];
      unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Fading scales colour and alpha alike while still premultiplied: red 100 at alpha 200 with
      // fade 128 becomes 50 at 100, and both pairs divide out to a straight red of 128.
      if (fade != 255) {  // what painting the layer with that alpha onto a transparent one gives
        a = Mul255(a, fade);
        r = Mul255(r, fade);
        g = Mul255(g, fade);
        b = Mul255(b, fade);
      }
      // At full alpha premultiplied and straight values are equal, so the lookup can be skipped.
      if (a != 255) {
        const uint8_t* row = unmul.value[a];
        r = row[r];
        g = row[g];
        b = row[b];
      }
      dst[FI_RGBA_RED] = static_cast<BYTE>(r);
      dst[FI_RGBA_GREEN] = static_cast<BYTE>(g);
      dst[FI_RGBA_BLUE] = static_cast<BYTE>(b);
      dst[FI_RGBA_ALPHA] = static_cast<BYTE>(a);
    }
  }
  return dib;
}

Layer LayerFromFreeImage(FIBITMAP* bitmap, bool greyscale) {
  if (!bitmap || !FreeImage_HasPixels(bitmap)) return Layer();
  const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
  const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
  // Made before any conversion, so a bitmap of unusable size costs no converted copy.
  Layer layer = Layer::Transparent(width, height);
  if (!layer) return layer;
  // The type is checked as well as the depth, because FreeImage's float and 32-bit integer images
  // also have 32 bits per pixel.
  const bool native = FreeImage_GetImageType(bitmap) == FIT_BITMAP && FreeImage_GetBPP(bitmap) == 32;
  FIBITMAP* converted = native ? bitmap : FreeImage_ConvertTo32Bits(bitmap);
  if (!converted) {  // 16-bit greyscale and the like: to 8 bits per sample first
    FIBITMAP* standard = FreeImage_ConvertToStandardType(bitmap, TRUE);
    if (standard) converted = FreeImage_ConvertTo32Bits(standard);
    if (standard && standard != bitmap) FreeImage_Unload(standard);
  }
  if (!converted) return Layer();
  cairo_surface_t* surface = layer.surface();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const BYTE* src = FreeImage_GetScanLine(converted, height - 1 - y);
    uint32_t* dst = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x, src += 4) {
      unsigned r = src[FI_RGBA_RED], g = src[FI_RGBA_GREEN], b = src[FI_RGBA_BLUE];
      const unsigned a = src[FI_RGBA_ALPHA];
      // Works on straight colour, so it must come before premultiplying. The weights add up to
      // 256, so white stays 255; pure red gives 19635 / 256 = 76.
      if (greyscale) r = g = b = (77 * r + 150 * g + 29 * b) / 256;
      if (a != 255) {
        r = Mul255(r, a);
        g = Mul255(g, a);
        b = Mul255(b, a);
      }
      dst[x] = (uint32_t{a} << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // Tells Cairo that the pixels changed without its knowledge, so it does not rely on anything it
  // cached.
  cairo_surface_mark_dirty(surface);
  // When native, converted is the caller's own bitmap and must stay loaded.
  if (!native) FreeImage_Unload(converted);
  return layer;
}

}  // namespace rv::draw
