#pragma once
// What a RAW file's own layout says when the decoders give no clear answer.
#include <string>

namespace rv {

// True when path is laid out as TIFF (as most cameras' RAW files are) and one of its
// directories, or a block of picture data they point to (strips, tiles, a JPEG preview),
// lies beyond the end of the file.
bool TiffPointsPastEnd(const std::string& path);

// True when path starts like a camera RAW file (TIFF, CIFF and the other container signatures).
bool HasRawSignature(const std::string& path);

}  // namespace rv
