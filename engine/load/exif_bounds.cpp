#include "engine/load/exif_bounds.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace rv {
namespace {

constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

bool PayloadReadable(const uint8_t* payload, std::size_t length) {
  if (length < 6 || std::memcmp(payload, kExifHeader, 6) != 0) return true;  // not Exif: not parsed
  return ExifReaderStaysInside(payload + 6, length - 6);
}

// The JPEG's segments before its first scan, marker by marker through read(at, out, n)
// (false where the bytes are not there), each Exif payload whole (at most 64 KB): false at
// the first whose reading would not stay inside it. A segment cut short ends the walk; the
// decoder reports it.
template <typename Read>
bool ExifPayloadsReadable(Read&& read) {
  uint8_t head[4];
  if (!read(0, head, 2) || head[0] != 0xFF || head[1] != 0xD8) return true;
  std::vector<uint8_t> payload;
  for (uint64_t at = 2; read(at, head, 4) && head[0] == 0xFF;) {
    if (head[1] == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (head[1] == 0xDA || head[1] == 0xD9) break;  // the scan: no segments the reader parses follow
    const std::size_t length = std::size_t{head[2]} << 8 | head[3];
    if (length < 2) break;
    if (head[1] == 0xE1) {
      payload.resize(length - 2);
      if (!read(at + 4, payload.data(), payload.size())) break;
      if (!PayloadReadable(payload.data(), payload.size())) return false;
    }
    at += 2 + length;
  }
  return true;
}

}  // namespace

bool ExifReaderStaysInside(const uint8_t* tiff, std::size_t size) {
  if (size < 8) return false;  // the reader takes the 8-byte header as there
  const bool little = std::memcmp(tiff, "II*\0", 4) == 0, big = std::memcmp(tiff, "MM\0*", 4) == 0;
  if (!little && !big) return true;  // refused by the reader before any IFD
  const auto u16 = [&](std::size_t at) {
    return static_cast<uint16_t>(big ? tiff[at] << 8 | tiff[at + 1] : tiff[at + 1] << 8 | tiff[at]);
  };
  const uint64_t ifd0 = big ? uint64_t{u16(4)} << 16 | u16(6) : uint64_t{u16(6)} << 16 | u16(4);
  if (ifd0 > size) return true;  // refused too
  if (ifd0 + 2 > size) return false;
  // The entries, then the offset of IFD1, which the reader takes from behind them.
  return ifd0 + 2 + 12 * uint64_t{u16(ifd0)} + 4 <= size;
}

bool JpegExifReadable(const uint8_t* jpeg, std::size_t size) {
  return ExifPayloadsReadable([&](uint64_t at, uint8_t* out, std::size_t n) {
    if (at > size || n > size - at) return false;
    std::memcpy(out, jpeg + at, n);
    return true;
  });
}

bool JpegFileExifReadable(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool readable = ExifPayloadsReadable([fd](uint64_t at, uint8_t* out, std::size_t n) {
    return pread(fd, out, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
  });
  close(fd);
  return readable;
}

}  // namespace rv
