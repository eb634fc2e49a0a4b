#pragma once
// Uncompressed Bayer (RGGB) DNG files for tests, laid out like a camera's:
// with a preview, IFD0 holds a baseline JPEG preview (NewSubFileType 1) and
// the CFA image sits in a SubIFD; without one, IFD0 is the CFA image.
#include <cstdint>
#include <string>
#include <vector>

#include "support/tiff_builder.h"

namespace rv::test {

// The shooting data of a camera: an Exif IFD and a GPS IFD below IFD0.
struct ShotTags {
  std::string dateTimeOriginal = "2024:05:17 10:42:07";
  uint32_t exposureNum = 1, exposureDen = 250;  // 1/250 s
  uint32_t fNumberNum = 56, fNumberDen = 10;    // f/5.6
  uint16_t iso = 400;
  uint32_t focalLength = 35;                    // mm
  std::string lensModel = "Fixture 35mm F1.8";
  // 48 deg 51' 30" N, 2 deg 17' 40" E
  uint32_t latitude[3] = {48, 51, 30}, longitude[3] = {2, 17, 40};
  char latitudeRef = 'N', longitudeRef = 'E';
  size_t makerNoteBytes = 0;  // a maker note of no known maker, when not 0
};

struct DngOptions {
  unsigned width = 64;   // CFA size, even numbers
  unsigned height = 48;
  int bits = 12;         // 12 or 14, stored in 16-bit samples
  bool withPreview = false;
  unsigned previewWidth = 160;
  unsigned previewHeight = 120;
  // The preview IFD's Compression: 7 is JPEG; another value stores the same bytes as a
  // bitmap of that compression, whose stated length then disagrees with its size.
  uint16_t previewCompression = 7;
  // The preview's StripByteCounts as written, its strips one after the other from its start
  // (empty: one strip of all its bytes).
  std::vector<uint32_t> previewStripLengths;
  int orientation = 0;   // 0: no Orientation tag; else written to IFD0 and the preview's Exif
  bool previewExif = true;  // false: the preview JPEG has no Exif segment of its own
  Bytes iccProfile;         // non-empty: IFD0's InterColorProfile
  // Channel levels as fractions of the white level; a left-to-right ramp scales them
  // from half to full unless ramp is off (a flat scene).
  double red = 0.8, green = 0.6, blue = 0.4;
  bool ramp = true;
  std::string make = "Rawvelin";
  std::string model = "Fixture DNG";
  std::string artist;     // empty: no Artist tag
  bool withShotTags = false;
  ShotTags shot;
  // For files the decoder cannot or should not read: the Compression tag's value, the bytes
  // stored as the CFA data in place of the samples (empty: the samples), and whether the DNG
  // tags are written (without them the file is a camera's own TIFF-based RAW).
  uint16_t compression = 1;
  Bytes rawData;
  bool dngTags = true;
};

Bytes BuildDng(const DngOptions& options);
// Writes BuildDng(options) to path; false when the file cannot be written.
bool WriteDng(const std::string& path, const DngOptions& options);

}  // namespace rv::test
