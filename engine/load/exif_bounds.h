#pragma once
// Whether a JPEG's Exif segments hold together: FreeImage 3.18 walks their IFDs by the counts
// and offsets the file states, without checking them against the segment, and reads past it
// (a crash) when a damaged file states too many entries or points outside.
#include <cstddef>
#include <cstdint>
#include <string>

namespace rv {

// The Exif structure of one APP1 payload after "Exif\0\0": every IFD the reader follows
// (IFD0 and the next ones, the Exif, GPS and interoperability IFDs), its entries and the
// values they point to lie inside it, and no IFD is reached twice. Maker notes, whose layouts
// belong to each maker, are not looked into.
bool ExifStructureFits(const uint8_t* tiff, std::size_t size);

// ExifStructureFits for every Exif segment of the JPEG in memory before its first scan.
bool JpegExifFits(const uint8_t* jpeg, std::size_t size);

// JpegExifFits for the file's head: its segments up to the first scan, read from the file.
// True for a file that cannot be read or is no JPEG (the decoder says what it is).
bool JpegFileExifFits(const std::string& path);

}  // namespace rv
