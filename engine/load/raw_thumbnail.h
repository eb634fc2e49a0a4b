#pragma once
// The RAW file's embedded preview as LibRaw finds it, read from the header without
// decoding. Kept apart from FreeImage's headers, whose integer types clash with LibRaw's.
#include <cstdint>
#include <string>
#include <vector>

namespace rv {

// What reading a RAW file's stored thumbnail takes for the decoders to stay inside their
// buffers (LibRaw before 0.21 trusts lengths a damaged file states; FreeImage, the offsets of
// a JPEG thumbnail's Exif).
struct ThumbnailHazard {
  bool unreadable = false;  // no safe read: the thumbnail must not be unpacked
  int64_t boundedAt = -1;   // a read from this file position ...
  uint64_t boundedTo = 0;   // ... stops after this many bytes
};

struct EmbeddedPreview {
  unsigned rawLongerSide = 0;      // of the RAW image; 0 when the file is no RAW file
  bool found = false;
  unsigned width = 0, height = 0;  // as stored, before any turn
  bool jpeg = false;
  int orientation = 1;             // the RAW file's orientation as an Exif value (1 to 8)
  std::vector<uint8_t> bytes;      // the stored preview, or as decoded: as asked for
  std::vector<uint8_t> profile;    // the RAW file's ICC profile, with the bytes as decoded
  ThumbnailHazard hazard;          // of the file's thumbnail, for a decoder that unpacks it
  unsigned LongerSide() const { return width > height ? width : height; }
};

// Which bytes of a found preview come along: none, the JPEG as stored, or the JPEG as
// FreeImage's RAW decoder decodes it (LibRaw adds an Exif header to one stored without;
// the file's ICC profile, which the decoder attaches, comes too).
enum class PreviewBytes { kNone, kStored, kAsDecoded };

// The preview FreeImage's RAW decoder would take (LibRaw's thumbnail) and the RAW
// image's size, read from the file's header without decoding either.
EmbeddedPreview FindEmbeddedPreview(const std::string& path, PreviewBytes bytes = PreviewBytes::kNone);

// The hazard of the file's thumbnail, read from its header and, for a JPEG thumbnail, from
// its Exif; none where it is no RAW file.
ThumbnailHazard ThumbnailHazardOf(const std::string& path);

}  // namespace rv
