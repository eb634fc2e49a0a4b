#pragma once
// What a RAW file's own layout says when the decoders give no clear answer.
#include <cstdint>
#include <string>
#include <vector>

namespace rv {

// True when path is laid out as TIFF (as most cameras' RAW files are) and one of its
// directories, or a block of picture data they point to (strips, tiles, a JPEG preview),
// lies beyond the end of the file.
bool TiffPointsPastEnd(const std::string& path);

// One image directory of a TIFF-based RAW file.
struct TiffImage {
  uint64_t width = 0, height = 0;
  uint32_t compression = 1;
  uint32_t subFileType = 0;  // 0: the main image, 1: a preview
  uint64_t bytes = 0;        // its strips' or tiles' byte counts added up
};

// What a RAW file's layout tells about it: the camera (IFD0's Make and Model; a CR3's
// CMT1 block, a RAF's header), whether it is a DNG, and its image directories.
struct TiffFacts {
  std::string make, model;
  bool dng = false;
  std::vector<TiffImage> images;
};
TiffFacts ReadTiffFacts(const std::string& path);

// True when path starts like a camera RAW file (TIFF, CIFF, CR3 and the other container signatures).
bool HasRawSignature(const std::string& path);

}  // namespace rv
