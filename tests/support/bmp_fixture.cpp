/*
 * Builds small bitmaps in memory, byte by byte. Both variants first assemble their pixel data,
 * because the shared header writer needs its size and offset, then append what follows the first
 * 40 info bytes. Rows are stored bottom up.
 */
#include "support/bmp_fixture.h"

namespace rv::test {
namespace {

// The file header and the first 40 bytes every info header shares.
Bytes Headers(uint32_t headerSize, int width, int height, uint16_t bpp, uint32_t compression, uint32_t dataOffset,
              uint32_t dataSize, uint32_t colours) {
  Bytes out = {'B', 'M'};
  // File size: for BmpV5(4, 2) it is 138 + 32 = 170.
  PutU32(out, dataOffset + dataSize);
  PutU32(out, 0);
  PutU32(out, dataOffset);
  PutU32(out, headerSize);
  PutU32(out, static_cast<uint32_t>(width));
  PutU32(out, static_cast<uint32_t>(height));  // positive: rows run bottom up
  PutU16(out, 1);
  PutU16(out, bpp);
  PutU32(out, compression);
  PutU32(out, dataSize);
  PutU32(out, 2835);
  PutU32(out, 2835);
  PutU32(out, colours);
  PutU32(out, 0);
  return out;
}

}  // namespace

Bytes BmpV5(int width, int height) {
  Bytes pixels;
  // Four bytes a pixel keep each row a multiple of four, so no padding is needed. An odd width of
  // 3 gives one red and two blue columns.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (uint8_t v : x < width / 2 ? Bytes{0, 0, 255, 255} : Bytes{255, 0, 0, 0}) pixels.push_back(v);  // BGRA
  const uint32_t offset = 14 + 124;
  Bytes out = Headers(124, width, height, 32, 3 /* BI_BITFIELDS */, offset, static_cast<uint32_t>(pixels.size()), 0);
  // Masks in the order red, green, blue, alpha, matching BGRA bytes read as a little-endian
  // number.
  for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) PutU32(out, mask);
  PutU32(out, 0x73524742);               // colour space "sRGB"
  out.insert(out.end(), 36 + 12, 0);     // end points, gamma
  PutU32(out, 4);                        // intent: perceptual
  out.insert(out.end(), 12, 0);          // profile data, size, reserved
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

Bytes BmpRle8(int width, int height) {
  const Bytes palette = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue
  Bytes data;
  for (int row = 0; row < height; ++row) {
    // Row 0 is the bottom one: with height 4, rows 0 and 1 take index 1, rows 2 and 3 index 0.
    const bool top = height - 1 - row < height / 2;
    // One run covers the whole row; the pair 0, 0 ends the line.
    data.insert(data.end(), {static_cast<uint8_t>(width), static_cast<uint8_t>(top ? 0 : 1), 0, 0});
  }
  data.insert(data.end(), {0, 1});  // end of bitmap
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
  Bytes out = Headers(40, width, height, 8, 1 /* BI_RLE8 */, offset, static_cast<uint32_t>(data.size()), 2);
  out.insert(out.end(), palette.begin(), palette.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace rv::test
