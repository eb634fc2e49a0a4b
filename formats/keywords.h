#pragma once
// Option keyword tables and the text form of colour values.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rv {

// Keyword family numbers. The comment names the settings that use each family.
enum Family : int {
  kFamDdsLoadAs = 0,         // DdsLoadAs
  kFamRawLoadAs = 1,         // RawLoadAs
  kFamFrameLoading = 2,      // GifFrameLoading, IcoFrameLoading, TiffFrameLoading
  kFamRawToneMapping = 3,    // RawToneMapping
  kFamCompression = 4,       // Bmp/Exr/Png/Tga/TiffCompression (shared, see CompressionKeyword)
  kFamBmpColorTable = 5,     // BmpColorTable
  kFamColorMode = 6,         // PsdColorMode, TiffColorMode
  kFamJpgChroma = 7,         // JpgChroma
  kFamJpgSaveAs = 8,         // JpgSaveAs
  kFamRotationType = 9,      // ImageRotationType
  kFamSizeUnit = 10,         // ImageWidthUnit, ImageHeightUnit
  kFamResizeType = 11,       // ImageResizeType
  kFamResizeAlgorithm = 12,  // ImageResizeAlgorithm
  kFamDitherAlgorithm = 13,  // ImageDitherAlgorithm
  kFamDoFrame = 14,          // DoFrame (report only)
  kFamDoWatermark = 15,      // DoWatermark (report only)
  kFamFontStyle = 16,        // FontStyle
  kFamFontEffect = 17,       // FontEffect
  kFamTextAlignment = 18,    // TextAlignment
  kFamBoundary = 19,         // TextBoundary, ImageBoundary
  kFamPosition = 20,         // TextPosition, ImagePosition
  kFamSize = 21,             // TextSize, ImageSize
  kFamFileTimestamp = 22,    // FileTimestamp
  kFamMetadata = 23,         // Metadata
  kFamRawBrightness = 24,    // RawBrightness
  kFamIfExists = 25,         // IfExists
  kFamRawLook = 26,          // RawLook
};
inline constexpr int kFamilyCount = 27;
// For settings that have no keyword family.
inline constexpr int kNoFamily = -1;

// The codes that code compares, by name; the keyword tables use the same names.
inline constexpr int32_t kRawLoadAsAuto = 0, kRawLoadAs8 = 1, kRawLoadAs16 = 2, kRawLoadAs24 = 3,
                         kRawLoadAs48HS = 4, kRawLoadAs48 = 5;
inline constexpr int8_t kFrameNone = 0, kFrameSolid = 1;
inline constexpr int8_t kWatermarkNone = 0, kWatermarkText = 1, kWatermarkImage = 2;
inline constexpr int8_t kTimestampCurrent = 0, kTimestampOriginal = 1, kTimestampCustom = 2;
inline constexpr int8_t kMetadataAll = 0, kMetadataBasic = 1, kMetadataNone = 2;
inline constexpr int8_t kRawBrightnessAuto = 0, kRawBrightnessFixed = 1;
inline constexpr int8_t kIfExistsOverwrite = 0, kIfExistsSkip = 1, kIfExistsRename = 2;
inline constexpr int8_t kRawLookCamera = 0, kRawLookNeutral = 1;

// One keyword of a family. formats is used by family 4 only: a bit set of the output formats
// whose compression the keyword names (internal to CompressionKeyword); 0 elsewhere.
struct KeywordRow {
  std::string_view word;
  int32_t code;
  uint8_t formats = 0;
};

// The keywords of a family in table order (empty for an unknown family). For menus, lists
// and tests; the lookups below are the interface for settings code.
std::span<const KeywordRow> FamilyKeywords(int family);

// Code of keyword in family: the keyword is upper-cased (ASCII) and compared exactly, in
// table order; no trimming. Nothing when the keyword is not in the family or the family is
// unknown; KeywordToCode gives 0 then.
std::optional<int32_t> FindKeywordCode(int family, std::string_view keyword);
int32_t KeywordToCode(int family, std::string_view keyword);

// Keyword of code in family, "" when the family or the code is not in the table.
// Family 4 is shared by five compression settings; for codes 1 to 4 this returns the TIFF
// names (CCITTFAX3, CCITTFAX4, PACKBITS, DEFLATE), the only format with every code 0..8.
// Code that knows the output format should use CompressionKeyword instead.
std::string CodeToKeyword(int family, int32_t code);

// Keyword of a compression code for one output format: "bmp" and "tga" (NONE, RLE), "exr"
// (NONE ZIP PIZ PXR24 B44), "png" (NONE ZLIB1 ZLIB6 ZLIB9), "tiff" (NONE CCITTFAX3 ...
// LOGLUV). The extension is compared case-insensitively; "" for another extension or a
// code that format does not have.
std::string CompressionKeyword(std::string_view outputExtension, int32_t code);

// Colour values: red in the lowest byte, value = R + G*256 + B*65536 (+ A*16777216).
inline constexpr uint8_t ColorRed(uint32_t c) { return static_cast<uint8_t>(c & 0xFF); }
inline constexpr uint8_t ColorGreen(uint32_t c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
inline constexpr uint8_t ColorBlue(uint32_t c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
inline constexpr uint8_t ColorAlpha(uint32_t c) { return static_cast<uint8_t>((c >> 24) & 0xFF); }
inline constexpr uint32_t MakeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0) {
  return uint32_t{r} | (uint32_t{g} << 8) | (uint32_t{b} << 16) | (uint32_t{a} << 24);
}

// RRGGBB text to colour value. Any length other than 6 gives 0 (black). Each pair is read
// as hexadecimal up to its first non-hex character ("1G" = 1, "GG" = 0).
uint32_t ParseColorText(std::string_view text);
// The same with alpha & 0xFF in the top byte.
uint32_t ParseColorTextAlpha(std::string_view text, int alpha);
// Upper-case RRGGBB form of the colour (alpha ignored).
std::string ColorText(uint32_t colour);

}  // namespace rv
