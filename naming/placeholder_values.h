#pragma once
// What the placeholders of the filename mask and the watermark text read for one file. The
// engine fills it from the run and the file; naming knows nothing else of either.
#include <cstdint>
#include <string>

namespace rv {

struct PlaceholderValues {
  std::string InputFile;        // full path; %filename% is its name without the extension
  std::string OutputExtension;  // %ext%, as held ("jpg")
  int32_t OutputBpp = 0;        // %bpp%
  int32_t ResultWidth = 0;      // %width%, after rotation and resizing
  int32_t ResultHeight = 0;     // %height%
  int32_t FrameNumber = 0;      // %frame%
  int32_t RandomNumber = 0;     // %rnd%
  int32_t FileNumber = 0;       // %n%
};

}  // namespace rv
