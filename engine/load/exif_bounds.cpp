#include "engine/load/exif_bounds.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <vector>

namespace rv {
namespace {

// Bytes of one value of each TIFF field type (1 BYTE ... 13 IFD); 0 for an unknown type.
std::size_t TypeBytes(uint16_t type) {
  constexpr std::size_t kBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  return type < sizeof kBytes / sizeof kBytes[0] ? kBytes[type] : 0;
}

class ExifWalk {
 public:
  ExifWalk(const uint8_t* tiff, std::size_t size) : t_(tiff), size_(size), big_(tiff[0] == 'M') {}

  bool Fits() { return Ifd(U32(4), 0); }

 private:
  static constexpr int kMaxDepth = 4;    // IFD0 > Exif > interoperability, with room to spare
  static constexpr int kMaxIfds = 64;

  uint16_t U16(std::size_t at) const {
    return big_ ? static_cast<uint16_t>(t_[at] << 8 | t_[at + 1]) : static_cast<uint16_t>(t_[at + 1] << 8 | t_[at]);
  }
  uint32_t U32(std::size_t at) const {
    const uint32_t a = U16(at), b = U16(at + 2);
    return big_ ? a << 16 | b : b << 16 | a;
  }

  bool Ifd(uint64_t at, int depth) {
    if (depth > kMaxDepth || !seen_.insert(at).second || seen_.size() > kMaxIfds) return false;
    if (at + 2 > size_) return false;
    const uint64_t entries = U16(at);
    const uint64_t end = at + 2 + 12 * entries;
    if (end + 4 > size_) return false;  // the entries and the next IFD's offset
    for (uint64_t e = at + 2; e < end; e += 12) {
      const uint16_t tag = U16(e), type = U16(e + 2);
      const uint64_t bytes = uint64_t{U32(e + 4)} * TypeBytes(type);
      if (bytes > 4 && uint64_t{U32(e + 8)} + bytes > size_) return false;
      const bool pointer = tag == 0x8769 || tag == 0x8825 || tag == 0xA005;  // Exif, GPS, interoperability
      if (pointer && !Ifd(U32(e + 8), depth + 1)) return false;
    }
    const uint32_t next = U32(end);
    return next == 0 || Ifd(next, depth);
  }

  const uint8_t* t_;
  std::size_t size_;
  bool big_;
  std::set<uint64_t> seen_;
};

constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

bool PayloadFits(const uint8_t* payload, std::size_t length) {
  if (length < 6 || std::memcmp(payload, kExifHeader, 6) != 0) return true;  // not Exif
  return ExifStructureFits(payload + 6, length - 6);
}

}  // namespace

bool ExifStructureFits(const uint8_t* tiff, std::size_t size) {
  if (size < 8) return false;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I', big = tiff[0] == 'M' && tiff[1] == 'M';
  if (!little && !big) return false;
  return ExifWalk(tiff, size).Fits();
}

bool JpegExifFits(const uint8_t* jpeg, std::size_t size) {
  if (size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return true;
  std::size_t at = 2;
  while (at + 4 <= size && jpeg[at] == 0xFF) {
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // the scan: no segments the reader parses follow
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > size) break;  // the decoder reports what is cut short
    if (marker == 0xE1 && !PayloadFits(jpeg + at + 4, length - 2)) return false;
    at += 2 + length;
  }
  return true;
}

bool JpegFileExifFits(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  // The segments before the scan: markers and lengths read one after another, each Exif
  // payload whole (at most 64 KB).
  bool fits = true;
  off_t at = 2;
  uint8_t head[4];
  std::vector<uint8_t> payload;
  if (pread(fd, head, 2, 0) == 2 && head[0] == 0xFF && head[1] == 0xD8) {
    while (pread(fd, head, 4, at) == 4 && head[0] == 0xFF) {
      if (head[1] == 0xFF) {
        ++at;
        continue;
      }
      if (head[1] == 0xDA || head[1] == 0xD9) break;
      const std::size_t length = std::size_t{head[2]} << 8 | head[3];
      if (length < 2) break;
      if (head[1] == 0xE1) {
        payload.resize(length - 2);
        if (pread(fd, payload.data(), payload.size(), at + 4) != static_cast<ssize_t>(payload.size())) break;
        if (!PayloadFits(payload.data(), payload.size())) {
          fits = false;
          break;
        }
      }
      at += static_cast<off_t>(2 + length);
    }
  }
  close(fd);
  return fits;
}

}  // namespace rv
