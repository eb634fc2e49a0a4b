#pragma once
// The embedded JPEG written as the camera stored it, when nothing would change its pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/finish/finish_output.h"
#include "engine/file_task.h"
#include "engine/job.h"
#include "engine/outcome.h"
#include "settings/settings.h"

namespace rv {

// True when any step that changes pixels is switched on: rotation, resizing, flipping,
// colour adjustment, greyscale, threshold, dithering, frame or watermark.
bool AsksForPixelStep(const Settings& s);

struct UprightJpeg {
  std::vector<uint8_t> bytes;
  unsigned width = 0, height = 0;  // as a viewer shows it
  bool grey = false;
  int orientation = 1;  // the Exif Orientation the copy must carry: 1 once turned
};

// A stored JPEG shown upright for an Exif orientation (1 to 8): turned losslessly
// with Orientation 1 where the turn is perfect, else the stored pixels carrying
// the orientation. Empty when the JPEG is damaged (the decoder reports corrupt
// data) or is not a grey, YCbCr or RGB JPEG.
std::optional<UprightJpeg> MakeUprightJpeg(const std::vector<uint8_t>& stored, int orientation);

// Sets the Exif Orientation of the JPEG file at path (the save's temporary file) through the
// shared file helpers. Throws std::runtime_error with the reason when the file cannot be
// read, edited or written; a failed write leaves it as it was.
void WriteFileOrientation(const std::string& path, int orientation);

// With PreviewCopy set, RawLoadAs AUTO, JPEG output, no pixel step and an output depth the
// preview already has: when AUTO takes the file's JPEG preview, writes it upright to the
// file's output path (claimed, with its metadata, atomically) and returns the result. nullopt
// sends the file down the normal pipeline.
std::optional<FileResult> CopyPreviewStep(const Settings& s, const ConversionJob& job, const FileTask& task,
                                          const OutputClaim& claim = {});

}  // namespace rv
