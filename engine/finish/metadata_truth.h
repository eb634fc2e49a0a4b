#pragma once
// The one place that makes metadata true for the picture that is saved, whichever path wrote
// it: the whole input's metadata (ALL), FreeImage's own round trip (BASIC) and the copied
// camera preview.
#include <cstdint>

#include "engine/exiv2.h"

namespace rv {

// What the saved file is, for the tags that describe it.
struct SavedPicture {
  uint16_t orientation = 1;        // how a viewer must turn the stored pixels: 1 when upright
  unsigned width = 0, height = 0;  // as stored
  // A round trip keeps what the source says of itself and mends only what would be false:
  // the Orientation, a GPS position without its N/S and E/W letters, the RAW decoder's own
  // name as the Software. Otherwise the size and the Software are set too, and every tag
  // about how the RAW file stores its pixels goes, as do the private directories Exiv2
  // cannot move (DropDirectoriesExiv2CannotMove): the block is written anew.
  bool roundTrip = false;
};

// Edits exif in place; true when anything changed.
bool MakeExifTrue(Exiv2::ExifData& exif, const SavedPicture& picture);

// The same for XMP: the orientation and, outside a round trip, the size, the Software and
// the RAW file's structure and thumbnails.
void MakeXmpTrue(Exiv2::XmpData& xmp, const SavedPicture& picture);

// Removes the offsets of private directories (a maker's) that Exiv2 keeps as plain numbers
// and so cannot carry into a block it lays out anew: written, they would point at other
// data. True when it removed any.
bool DropDirectoriesExiv2CannotMove(Exiv2::ExifData& exif);

// Tags of the input that describe a RAW file's other images and the storage of its pixels.
bool IsRawOnly(const Exiv2::Exifdatum& datum);

// What the RAW decoder writes by itself whether or not the file says so (its own name, a
// made-up artist, a fixed resolution): only the input's own value counts.
bool IsDecoderInvention(const std::string& key);

}  // namespace rv
