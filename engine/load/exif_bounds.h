#pragma once
// Whether FreeImage's reader of a JPEG's Exif segments stays inside them. It checks each
// IFD's entries, their values and the offsets of further IFDs against the segment, but then
// reads the offset that follows IFD0's entries after as many entries as IFD0 states: a
// damaged count, or an IFD0 offset into other data, takes it far past the segment (a crash).
#include <cstddef>
#include <cstdint>
#include <string>

namespace rv {

// For one APP1 payload after "Exif\0\0": its TIFF header, and IFD0's entries and next-IFD
// offset inside it where the reader goes that far. Maker notes, whose layouts belong to each
// maker, are not looked into.
bool ExifReaderStaysInside(const uint8_t* tiff, std::size_t size);

// ExifReaderStaysInside for every Exif segment of the JPEG in memory before its first scan.
bool JpegExifReadable(const uint8_t* jpeg, std::size_t size);

// JpegExifReadable for the file's head: its segments up to the first scan, read from the
// file. True for a file that cannot be read or is no JPEG (the decoder says what it is).
bool JpegFileExifReadable(const std::string& path);

}  // namespace rv
