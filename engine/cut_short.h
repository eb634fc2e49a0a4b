#pragma once
// Telling a cut-short TIFF-based RAW file (most cameras' format) from a file of another kind,
// when no decoder would open it.
#include <string>

namespace rv {

// True when path starts like a TIFF file and its first directory, or a block that
// directory points to, lies beyond the end of the file.
bool TiffPointsPastEnd(const std::string& path);

}  // namespace rv
