/*
 * Reads the start of a file as TIFF and checks the offsets in its first directory against the
 * file's real length. TiffPointsPastEnd loads the head into a TiffView, takes the byte order from
 * the first two bytes, then walks the entries. A file that cannot be opened, is not TIFF, or has
 * its directory inside the file but beyond the loaded head gives false.
 */
#include "engine/cut_short.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace rv {
namespace {

constexpr uint16_t kStripOffsets = 0x0111, kSubIfds = 0x014A, kJpegOffset = 0x0201;
constexpr size_t kReadAtMost = size_t{1} << 20;  // the first directory sits near the start

struct TiffView {
  std::vector<uint8_t> head;  // the first bytes of the file
  uint64_t length = 0;        // of the whole file
  bool little = true;

  // U16 and U32 do no bounds check of their own, so test the range with this first.
  bool Has(uint64_t at, uint64_t count) const { return at + count <= head.size(); }
  uint32_t U16(uint64_t at) const {
    return little ? head[at] | head[at + 1] << 8 : head[at] << 8 | head[at + 1];
  }
  uint32_t U32(uint64_t at) const {
    return little ? U16(at) | U16(at + 2) << 16 : U16(at) << 16 | U16(at + 2);
  }
};

unsigned TypeSize(uint32_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
  }
}

}  // namespace

bool TiffPointsPastEnd(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  TiffView tiff;
  tiff.length = static_cast<uint64_t>(file.tellg());
  file.seekg(0);
  tiff.head.resize(static_cast<size_t>(std::min<uint64_t>(tiff.length, kReadAtMost)));
  file.read(reinterpret_cast<char*>(tiff.head.data()), static_cast<std::streamsize>(tiff.head.size()));
  if (!tiff.Has(0, 8)) return false;
  const auto& h = tiff.head;
  tiff.little = h[0] == 'I' && h[1] == 'I';
  if (!(tiff.little || (h[0] == 'M' && h[1] == 'M')) || tiff.U16(2) != 42) return false;

  const uint64_t ifd = tiff.U32(4);
  if (ifd + 2 > tiff.length) return true;
  if (!tiff.Has(ifd, 2)) return false;
  const uint64_t entries = tiff.U16(ifd);
  if (ifd + 2 + 12 * entries + 4 > tiff.length) return true;
  if (!tiff.Has(ifd, 2 + 12 * entries + 4)) return false;
  for (uint64_t i = 0; i < entries; ++i) {
    const uint64_t at = ifd + 2 + 12 * i;
    const uint32_t tag = tiff.U16(at), type = tiff.U16(at + 2), count = tiff.U32(at + 4);
    const uint64_t bytes = uint64_t{TypeSize(type)} * count;
    // A single 16-bit value fills only the first two bytes of the field; in a big-endian file,
    // reading all four would turn 8 into 0x80000.
    const uint32_t value = type == 3 && count == 1 ? tiff.U16(at + 8) : tiff.U32(at + 8);
    // More than 4 bytes do not fit in the entry, so value is their offset: 8 bytes at 996 in a
    // 1000-byte file would end at 1004.
    if (bytes > 4 && value + bytes > tiff.length) return true;
    if ((tag == kStripOffsets || tag == kSubIfds || tag == kJpegOffset) && bytes <= 4 && value >= tiff.length)
      return true;
  }
  // The offset of the next directory; 0 marks the last one and passes.
  return tiff.U32(ifd + 2 + 12 * entries) >= tiff.length;
}

}  // namespace rv
