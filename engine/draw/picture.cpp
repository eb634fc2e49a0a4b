/*
 * Tries FreeImage first and hands whatever it cannot load to GdkPixbuf, whose pixels are then
 * copied into a new FreeImage bitmap. Callers therefore get the same kind of Image from both
 * routes, and an empty one when both fail or the path is empty.
 */
#include "engine/draw/picture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>

namespace rv::draw {
namespace {

Image LoadWithFreeImage(const char* path) {
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path, 0);
  // The file's content decides the format; its name counts only when the content is not
  // recognised.
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(path);
  if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return Image();
  Image picture(FreeImage_Load(fif, path, 0));
  if (!picture || !FreeImage_HasPixels(picture.get())) return Image();
  return picture;
}

struct PixbufDeleter {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};

Image LoadWithPixbuf(const char* path) {
  GError* error = nullptr;
  const std::unique_ptr<GdkPixbuf, PixbufDeleter> pixbuf(gdk_pixbuf_new_from_file(path, &error));
  // The error is the caller's to free, even though its message is not used.
  if (error) g_error_free(error);
  if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf.get()) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8)
    return Image();
  const int width = gdk_pixbuf_get_width(pixbuf.get());
  const int height = gdk_pixbuf_get_height(pixbuf.get());
  const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf.get());
  // The copy loop uses channels as the pixel size on both sides, so it must match the bitmap
  // allocated below: 3 bytes for 24 bits, 4 for 32.
  if (channels != (alpha ? 4 : 3)) return Image();
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  Image picture(FreeImage_Allocate(width, height, alpha ? 32 : 24, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                   FI_RGBA_BLUE_MASK));
  if (!picture) return picture;
  // Pixbuf rows run top down in R, G, B(, A) order; FreeImage's bottom up in its own order.
  for (int y = 0; y < height; ++y) {
    // Rows may be padded, so each is found through the stride; the wider type keeps the offset of
    // a large picture from overflowing int.
    const guchar* from = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    BYTE* to = FreeImage_GetScanLine(picture.get(), height - 1 - y);
    for (int x = 0; x < width; ++x, from += channels, to += channels) {
      to[FI_RGBA_RED] = from[0];
      to[FI_RGBA_GREEN] = from[1];
      to[FI_RGBA_BLUE] = from[2];
      if (alpha) to[FI_RGBA_ALPHA] = from[3];
    }
  }
  return picture;
}

}  // namespace

Image LoadPicture(const std::string& path) {
  if (path.empty()) return Image();
  if (Image picture = LoadWithFreeImage(path.c_str())) return picture;
  return LoadWithPixbuf(path.c_str());
}

}  // namespace rv::draw
