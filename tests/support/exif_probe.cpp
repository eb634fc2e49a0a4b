/*
 * Reads images back through FreeImage and reduces them to plain values, so that a test can compare
 * format, size or Exif tags without handling a bitmap. Failures come back as defaults, such as
 * FIF_UNKNOWN, -1 or an empty string.
 */
#include "support/exif_probe.h"

namespace rv::test {

Settings CommandLineSettings() {
  Settings s;
  ResetSettings(s, true);
  return s;
}

ImageInfo ReadImageInfo(const std::string& path) {
  ImageInfo info;
  info.format = FreeImage_GetFileType(path.c_str(), 0);
  if (info.format == FIF_UNKNOWN) return info;
  // When the signature is known but loading fails, the format stays set and the sizes stay 0.
  if (FIBITMAP* bitmap = FreeImage_Load(info.format, path.c_str(), 0)) {
    info.width = FreeImage_GetWidth(bitmap);
    info.height = FreeImage_GetHeight(bitmap);
    info.bpp = FreeImage_GetBPP(bitmap);
    FreeImage_Unload(bitmap);
  }
  return info;
}

int OrientationOf(FIBITMAP* bitmap) {
  FITAG* tag = nullptr;
  if (!bitmap || !FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "Orientation", &tag)) return -1;
  return *static_cast<const WORD*>(FreeImage_GetTagValue(tag));
}

int JpegOrientation(const std::string& path) {
  // The header and metadata are enough here, so the pixels are not decoded.
  FIBITMAP* bitmap = FreeImage_Load(FIF_JPEG, path.c_str(), FIF_LOAD_NOPIXELS);
  const int orientation = OrientationOf(bitmap);
  if (bitmap) FreeImage_Unload(bitmap);
  return orientation;
}

std::string JpegExifText(const std::string& path, const char* key) {
  FIBITMAP* bitmap = FreeImage_Load(FIF_JPEG, path.c_str(), FIF_LOAD_NOPIXELS);
  std::string text;
  FITAG* tag = nullptr;
  // The type check keeps a numeric tag from being read as a C string. The text is copied before
  // the unload, which frees the tag with its bitmap.
  if (bitmap && FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, key, &tag) && FreeImage_GetTagType(tag) == FIDT_ASCII)
    text = static_cast<const char*>(FreeImage_GetTagValue(tag));
  if (bitmap) FreeImage_Unload(bitmap);
  return text;
}

}  // namespace rv::test
