#include "engine/load/load.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/load/decoder_messages.h"
#include "engine/load/exif_bounds.h"
#include "engine/load/file_info.h"
#include "engine/load/preview.h"
#include "formats/keywords.h"

namespace rv {
namespace {

constexpr int64_t kMaxDumpPixels = int64_t{1} << 31;
constexpr int64_t kMaxDumpBytes = int64_t{2} << 30;
constexpr const char* kBrokenExif = "the file is damaged (its Exif data are broken)";

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ReadOnlyFile() {
    if (fd_ >= 0) close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // The length of a regular file, or -1.
  int64_t Length() const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
  }
  // Reads up to count bytes at offset; stops early at the end of the file.
  void ReadAt(uint8_t* buffer, int64_t count, int64_t offset) const {
    while (count > 0) {
      const ssize_t got = pread(fd_, buffer, static_cast<size_t>(count), offset);
      if (got <= 0) return;
      buffer += got, count -= got, offset += got;
    }
  }

 private:
  int fd_;
};

}  // namespace

int InputLoadFlags(std::string_view type, const Settings& s) {
  if (type == "raw") {
    switch (s.RawLoadAs) {
      case kRawLoadAsAuto: return RAW_PREVIEW;
      case kRawLoadAs24: return RAW_DISPLAY;
      case kRawLoadAs48HS: return RAW_HALFSIZE;
      default: return RAW_DEFAULT;
    }
  }
  if (type == "psd") {
    switch (s.PsdColorMode) {
      case 1: return PSD_CMYK;
      case 2: return PSD_LAB;
      default: return PSD_DEFAULT;
    }
  }
  return 0;
}

Image LoadRawBits(const std::string& path, int mode, const Settings& s) {
  const unsigned bpp = mode == 2 ? 16 : 8;
  const unsigned red = mode == 2 ? 0xF800 : mode == 1 ? 0xFF0000 : 0;
  const unsigned green = mode == 2 ? 0x07E0 : mode == 1 ? 0x00FF00 : 0;
  const unsigned blue = mode == 2 ? 0x001F : mode == 1 ? 0x0000FF : 0;

  // Sizes in 64 bits with limits: 32-bit arithmetic could wrap, and a
  // header past the end or a negative size must give no image, not a huge buffer.
  if (s.RawHeaderSize < 0 || s.RawImageWidth < 0 || s.RawImageHeight < 0) return {};
  ReadOnlyFile file(path);
  const int64_t length = file.Length();
  const int64_t size = length - s.RawHeaderSize;
  if (length < 0 || size <= 0) return {};

  int64_t width = s.RawImageWidth, height = s.RawImageHeight;
  if (width == 0 || height == 0) {
    width = height = std::llround(std::sqrt(static_cast<double>(size) / (bpp / 8.0)));
  }
  if (width * height > kMaxDumpPixels) return {};  // checked first: pitch x height could overflow
  const int64_t pitch = width * (bpp / 8);
  const int64_t bytes = pitch * height;
  if (bytes > kMaxDumpBytes || pitch > INT_MAX) return {};

  // Zero-filled to pitch x height; bytes of the file beyond that are never read.
  std::unique_ptr<uint8_t, decltype(&std::free)> buffer(
      static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1)), &std::free);
  if (!buffer) return {};
  file.ReadAt(buffer.get(), std::min(size, bytes), s.RawHeaderSize);
  return Image(FreeImage_ConvertFromRawBits(buffer.get(), static_cast<int>(width), static_cast<int>(height),
                                            static_cast<int>(pitch), bpp, red, green, blue, TRUE));
}

Image LoadInputImage(const std::string& path, const Settings& s, std::string* loaded) {
  // Only regular files reach the decoders: a FIFO would block FreeImage's fopen.
  if (!IsRegularFile(path)) return {};
  Image image;
  if (s.RawLoadAs == kRawLoadAs8 || s.RawLoadAs == kRawLoadAs16) image = LoadRawBits(path, s.RawLoadAs, s);
  if (!image) image = LoadRawPicture(path, s, loaded);  // the preview choice and the 24-bit rendering
  if (!image) {
    // FreeImage reads a JPEG's Exif by the offsets it states: broken ones would take it
    // past the segment.
    if (!JpegFileExifReadable(path)) {
      if (DecoderListener* listener = DecoderListener::Active()) listener->NoteDamage(kBrokenExif);
      return {};
    }
    image = Image(FreeImage_Load(FIF_JPEG, path.c_str(), JPEG_ACCURATE | JPEG_EXIFROTATE));
  }
  // No last-resort pixel dump: a file no decoder reads must fail, not become noise.
  return image;
}

}  // namespace rv
