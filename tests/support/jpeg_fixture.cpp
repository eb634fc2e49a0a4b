/*
 * Draws a gradient, has FreeImage encode it to memory, and splices a hand-built Exif segment into
 * the encoded bytes when a field is set.
 */
#include "support/jpeg_fixture.h"

namespace rv::test {

FIBITMAP* MakeGradientBitmap(unsigned width, unsigned height) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  for (unsigned y = 0; y < height; ++y) {
    // Scanline 0 is the bottom row in FreeImage, so green grows from the bottom of the picture to
    // the top.
    BYTE* line = FreeImage_GetScanLine(bitmap, y);
    for (unsigned x = 0; x < width; ++x) {
      line[3 * x + FI_RGBA_RED] = static_cast<BYTE>(255 * x / width);
      line[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(255 * y / height);
      line[3 * x + FI_RGBA_BLUE] = 96;
    }
  }
  return bitmap;
}

static Bytes ExifSegment(const ExifFields& exif) {
  TiffIfd ifd;
  if (exif.orientation) ifd.Short(0x0112, {static_cast<uint16_t>(exif.orientation)});
  if (!exif.make.empty()) ifd.Ascii(0x010F, exif.make);
  if (!exif.model.empty()) ifd.Ascii(0x0110, exif.model);
  Bytes tiff = {'I', 'I', 42, 0};
  PutU32(tiff, 8);
  // Offsets inside Exif count from the TIFF header, so the IFD is written at 8 before the segment
  // prefix is put in front.
  ifd.Write(tiff, 8);
  Bytes segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  const size_t length = segment.size() - 2;  // the length field counts itself, not the marker
  // JPEG lengths are big-endian, unlike the little-endian TIFF data they enclose.
  segment[2] = static_cast<uint8_t>(length >> 8);
  segment[3] = static_cast<uint8_t>(length & 0xFF);
  return segment;
}

Bytes EncodeJpeg(FIBITMAP* bitmap, const ExifFields& exif) {
  FIMEMORY* memory = FreeImage_OpenMemory();
  Bytes jpeg;
  if (FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory, JPEG_QUALITYGOOD | JPEG_BASELINE)) {
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory, &data, &size);
    // The acquired pointer belongs to the memory stream, so the bytes are copied before it is
    // closed.
    jpeg.assign(data, data + size);
  }
  FreeImage_CloseMemory(memory);
  // A failed encode leaves jpeg empty, and it is returned that way with no Exif segment added.
  if (jpeg.size() > 2 && (exif.orientation || !exif.make.empty() || !exif.model.empty())) {
    Bytes segment = ExifSegment(exif);
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());  // right after SOI
  }
  return jpeg;
}

Bytes GradientJpeg(unsigned width, unsigned height, const ExifFields& exif) {
  FIBITMAP* bitmap = MakeGradientBitmap(width, height);
  Bytes jpeg = EncodeJpeg(bitmap, exif);
  FreeImage_Unload(bitmap);
  return jpeg;
}

}  // namespace rv::test
