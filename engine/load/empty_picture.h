#pragma once
// A RAW decode with no picture behind it: a stub of a few bytes where the RAW data should be
// decodes without a word from the decoder, to black or to whatever its buffer held.
#include <FreeImage.h>

#include <string>

#include "engine/load/raw_structure.h"

namespace rv {

inline constexpr const char* kEmptyRawData = "the file is damaged (its RAW data holds no picture)";

// True when the decoded picture (48-bit or 24-bit) is black in every pixel, or the file is a
// DNG whose RAW data cannot hold its pixels (RawDataIsStub).
bool IsEmptyRawPicture(FIBITMAP* picture, const std::string& path);

bool AllBlack(FIBITMAP* picture);

// True when the DNG's main image has fewer data bytes than its coding needs at the least:
// a byte a pixel uncompressed, a bit a pixel as lossless JPEG (its shortest Huffman code).
// Other codings can shrink a flat frame further and are never called a stub.
bool RawDataIsStub(const TiffFacts& facts);

}  // namespace rv
