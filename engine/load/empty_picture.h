#pragma once
// A RAW decode that came out black because the file holds no real RAW data: a stub of a few
// bytes where the picture's data should be decodes without a word from the decoder.
#include <FreeImage.h>

#include <string>

namespace rv {

inline constexpr const char* kEmptyRawData = "the file is damaged (its RAW data holds no picture)";

// True when at most one pixel in kEmptyShare of the decoded picture is not black and either
// none is, or the file is a DNG whose RAW data has far fewer bytes than its pixels need.
bool IsEmptyRawPicture(FIBITMAP* picture, const std::string& path);

// The pixel test alone: at most pixels / kEmptyShare pixels have any channel above 0
// (48-bit and 24-bit pictures); allBlack tells whether none has.
bool NearlyBlack(FIBITMAP* picture, bool* allBlack = nullptr);

inline constexpr unsigned kEmptyShare = 50;  // 2 %
// Fewer data bytes than pixels / kStubRatio: not even the smallest lossless coding fits (1 bit a pixel).
inline constexpr unsigned kStubRatio = 16;

}  // namespace rv
