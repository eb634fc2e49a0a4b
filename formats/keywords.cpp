// Option keyword tables and colour texts.
#include "formats/keywords.h"

#include <array>

#include "text/strings.h"

namespace rv {
namespace {

// Output formats that a family-4 (compression) keyword belongs to.
enum FormatBit : uint8_t {
  // Each format has its own bit, so one keyword row can belong to several formats, as RLE does
  // with kBmp | kTga = 3.
  kBmp = 1,
  kTga = 2,
  kExr = 4,
  kPng = 8,
  kTiff = 16,
  kAllFormats = kBmp | kTga | kExr | kPng | kTiff,
};

using Keyword = KeywordRow;

constexpr Keyword kDdsLoadAs[] = {{"AUTO", 0}, {"BGRA", 1}, {"RGBA", 2}};
// The codes do not follow the bit depth: 48HS is 4 and 48 is 5.
constexpr Keyword kRawLoadAs[] = {{"AUTO", kRawLoadAsAuto}, {"8", kRawLoadAs8},       {"16", kRawLoadAs16},
                                  {"24", kRawLoadAs24},     {"48HS", kRawLoadAs48HS}, {"48", kRawLoadAs48}};
constexpr Keyword kFrameLoading[] = {
    {"ALL", 0}, {"FIRST", 1}, {"MIDDLE", 2}, {"LAST", 3}, {"RANDOM", 4}};
constexpr Keyword kToneMapping[] = {
    {"NONE", 0}, {"LINEAR", 1}, {"AL", 2}, {"DRR", 3}, {"GD", 4}};
// A code means something only together with a format: 1 is RLE for bmp and tga, ZIP for exr, ZLIB1
// for png and CCITTFAX3 for tiff. The words are unique, so going from keyword to code needs no
// format, but a found code does not show that a given format supports it.
constexpr Keyword kCompression[] = {
    {"NONE", 0, kAllFormats},
    {"RLE", 1, kBmp | kTga},
    {"ZIP", 1, kExr},       {"PIZ", 2, kExr},       {"PXR24", 3, kExr},     {"B44", 4, kExr},
    {"ZLIB1", 1, kPng},     {"ZLIB6", 2, kPng},     {"ZLIB9", 3, kPng},
    {"CCITTFAX3", 1, kTiff}, {"CCITTFAX4", 2, kTiff}, {"PACKBITS", 3, kTiff},
    {"DEFLATE", 4, kTiff},  {"ADOBEDEFLATE", 5, kTiff}, {"LZW", 6, kTiff},
    {"JPEG", 7, kTiff},     {"LOGLUV", 8, kTiff},
};
constexpr Keyword kBmpColorTable[] = {{"AUTO", 0}, {"EXACT", 1}};
constexpr Keyword kColorMode[] = {{"RGB", 0}, {"CMYK", 1}, {"LAB", 2}};
constexpr Keyword kJpgChroma[] = {{"NONE", 0}, {"LOW", 1}, {"MEDIUM", 2}, {"HIGH", 3}};
constexpr Keyword kJpgSaveAs[] = {
    {"STANDARD", 0}, {"SIMPLE", 1}, {"OPTIMIZED", 2}, {"PROGRESSIVE", 3}};
constexpr Keyword kRotationType[] = {{"SIMPLE", 0}, {"ADVANCED", 1}};
constexpr Keyword kSizeUnit[] = {{"PIXELS", 0}, {"PERCENT", 1}};
constexpr Keyword kResizeType[] = {{"ALLIMAGES", 0}, {"LARGEIMAGES", 1}};
constexpr Keyword kResizeAlgorithm[] = {{"BOX", 0},     {"BILINEAR", 1},   {"BSPLINE", 2},
                                        {"BICUBIC", 3}, {"CATMULLROM", 4}, {"LANCZOS", 5}};
constexpr Keyword kDitherAlgorithm[] = {{"FS", 0},       {"BAYER4", 1},   {"BAYER8", 2},
                                        {"BAYER16", 3},  {"CLUSTER6", 4}, {"CLUSTER8", 5},
                                        {"CLUSTER16", 6}};
constexpr Keyword kDoFrame[] = {{"NONE", kFrameNone}, {"SOLID", kFrameSolid}};
constexpr Keyword kDoWatermark[] = {{"NONE", kWatermarkNone}, {"TEXT", kWatermarkText}, {"IMAGE", kWatermarkImage}};
constexpr Keyword kFontStyle[] = {{"REGULAR", 0}, {"BOLD", 1}, {"ITALIC", 2}, {"BOLDITALIC", 3}};
constexpr Keyword kFontEffect[] = {{"NONE", 0}, {"UNDERLINE", 1}, {"STRIKETHROUGHT", 2}};
constexpr Keyword kTextAlignment[] = {{"LEFT", 0}, {"CENTER", 1}, {"RIGHT", 2}};
constexpr Keyword kBoundary[] = {{"IMAGE", 0}, {"FRAME", 1}};
constexpr Keyword kPosition[] = {
    {"TOPLEFT", 0},    {"TOPCENTER", 1},    {"TOPRIGHT", 2},
    {"MIDDLELEFT", 3}, {"MIDDLECENTER", 4}, {"MIDDLERIGHT", 5},
    {"BOTTOMLEFT", 6}, {"BOTTOMCENTER", 7}, {"BOTTOMRIGHT", 8}};
// With a single keyword of code 0, KeywordToCode gives 0 for any text here; FindKeywordCode still
// tells FIXED from the rest.
constexpr Keyword kSize[] = {{"FIXED", 0}};
constexpr Keyword kFileTimestamp[] = {
    {"CURRENT", kTimestampCurrent}, {"ORIGINAL", kTimestampOriginal}, {"CUSTOM", kTimestampCustom}};
constexpr Keyword kMetadata[] = {{"ALL", kMetadataAll}, {"BASIC", kMetadataBasic}, {"NONE", kMetadataNone}};
constexpr Keyword kRawBrightness[] = {{"AUTO", kRawBrightnessAuto}, {"FIXED", kRawBrightnessFixed}};
constexpr Keyword kIfExists[] = {
    {"OVERWRITE", kIfExistsOverwrite}, {"SKIP", kIfExistsSkip}, {"RENAME", kIfExistsRename}};
constexpr Keyword kRawLook[] = {{"CAMERA", kRawLookCamera}, {"NEUTRAL", kRawLookNeutral}};

// Indexed by family number.
constexpr std::array<std::span<const Keyword>, kFamilyCount> kFamilies = {{
    kDdsLoadAs, kRawLoadAs, kFrameLoading, kToneMapping, kCompression, kBmpColorTable,
    kColorMode, kJpgChroma, kJpgSaveAs, kRotationType, kSizeUnit, kResizeType,
    kResizeAlgorithm, kDitherAlgorithm, kDoFrame, kDoWatermark, kFontStyle, kFontEffect,
    kTextAlignment, kBoundary, kPosition, kSize, kFileTimestamp, kMetadata, kRawBrightness,
    kIfExists, kRawLook,
}};

struct FormatName {
  std::string_view ext;
  uint8_t bit;
};
// The names are lower case and matched in full, so "tif" finds no row and gets an empty keyword.
constexpr FormatName kCompressionFormats[] = {
    {"bmp", kBmp}, {"tga", kTga}, {"exr", kExr}, {"png", kPng}, {"tiff", kTiff}};

// The keyword of code among the rows whose formats include mask (mask 0: any row).
std::string FindKeyword(std::span<const Keyword> rows, int32_t code, uint8_t mask) {
  // Mask 0 has to skip the format test, because rows outside the compression family have formats 0
  // and would fail any bit test. The first matching row wins.
  for (const Keyword& k : rows)
    if (k.code == code && (mask == 0 || (k.formats & mask) != 0)) return std::string(k.word);
  return {};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A pair read as hexadecimal up to its first non-hex character.
uint32_t ReadHexPair(std::string_view pair) {
  uint32_t value = 0;
  for (char c : pair) {
    const int d = HexDigit(c);
    if (d < 0) break;
    // Shifts the earlier digit up one hexadecimal place: "FF" gives 15, then 15 * 16 + 15 = 255.
    // Two digits cannot exceed 255, so each pair fits the byte ParseColorText puts it in.
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return value;
}

}  // namespace

std::span<const KeywordRow> FamilyKeywords(int family) {
  // Also catches kNoFamily (-1), so lookups for a setting without keywords find nothing instead of
  // indexing outside the array.
  if (family < 0 || family >= kFamilyCount) return {};
  return kFamilies[static_cast<size_t>(family)];
}

std::optional<int32_t> FindKeywordCode(int family, std::string_view keyword) {
  // The table words are all upper case, so converting the input alone makes the comparison ignore
  // ASCII case.
  const std::string upper = AsciiUpper(keyword);
  for (const Keyword& k : FamilyKeywords(family))
    if (k.word == upper) return k.code;
  return std::nullopt;
}

// 0 is also a real code, so a caller that must detect an unknown keyword needs FindKeywordCode.
int32_t KeywordToCode(int family, std::string_view keyword) { return FindKeywordCode(family, keyword).value_or(0); }

std::string CodeToKeyword(int family, int32_t code) {
  // A plain search of the shared table would return RLE for code 1, the first row with that code.
  if (family == kFamCompression) return CompressionKeyword("tiff", code);
  return FindKeyword(FamilyKeywords(family), code, 0);
}

std::string CompressionKeyword(std::string_view outputExtension, int32_t code) {
  const std::string ext = AsciiLower(outputExtension);
  for (const FormatName& f : kCompressionFormats)
    if (f.ext == ext) return FindKeyword(kCompression, code, f.bit);
  return {};
}

uint32_t ParseColorText(std::string_view text) {
  // Also protects the substr calls below, which throw when they start beyond the end of the text.
  if (text.size() != 6) return 0;
  // The text has red first while the value has red lowest: "FF8000" gives 255 + 128 * 256 = 33023,
  // or 0x0080FF.
  return ReadHexPair(text.substr(0, 2)) | (ReadHexPair(text.substr(2, 2)) << 8) |
         (ReadHexPair(text.substr(4, 2)) << 16);
}

uint32_t ParseColorTextAlpha(std::string_view text, int alpha) {
  // Only the low eight bits of alpha count: 256 becomes 0 and -1 becomes 255. Text of the wrong
  // length still gets the alpha, over black.
  return ParseColorText(text) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
}

std::string ColorText(uint32_t colour) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Red goes out first, high digit before low, which reverses ParseColorText: 0x0080FF becomes
  // "FF8000".
  for (uint8_t component : {ColorRed(colour), ColorGreen(colour), ColorBlue(colour)}) {
    out += kDigits[component >> 4];
    out += kDigits[component & 0xF];
  }
  return out;
}

}  // namespace rv
