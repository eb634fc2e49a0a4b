// Output format, bit depth and save flags of a run, and the bit-depth step.
#include "engine/finish/output.h"

#include <array>
#include <span>

#include "formats/format_tables.h"

namespace rv {

// ---------------------------------------------------------------------------------------
// bit-depth settings: found through the settings table, not listed again here.
// ---------------------------------------------------------------------------------------

const FieldRow* OutputBppField(std::string_view extension) {
  // The leading space is part of the match, and the size test turns away a key that is nothing but
  // the suffix.
  constexpr std::string_view kSuffix = " BPP";
  for (const FieldRow& row : SettingsTable()) {
    const std::string_view key = row.key;
    // Only a row whose member is an int32_t passes, so callers can use std::get<int32_t
    // Settings::*> on the result without it throwing.
    if (row.format == extension && key.size() > kSuffix.size() && key.ends_with(kSuffix) &&
        std::holds_alternative<int32_t Settings::*>(row.member))
      return &row;
  }
  return nullptr;
}

int32_t OutputBppSetting(std::string_view extension, const Settings& s) {
  const FieldRow* row = OutputBppField(extension);
  // The 0 for an unknown extension equals the depth that PrepareOutputFormat treats as automatic.
  return row ? s.*std::get<int32_t Settings::*>(row->member) : 0;
}

// ---------------------------------------------------------------------------------------
// save flags
// ---------------------------------------------------------------------------------------
namespace {

using SettingCode = int32_t (*)(const Settings&);

// A setting whose code picks one flag: code c gives flags[c]; a code outside adds nothing.
struct CodeFlags {
  // A plain function pointer, which a captureless lambda converts to, so the tables below can be
  // constexpr.
  SettingCode code;
  std::span<const int32_t> flags;
};

// The flags of one output format: base + the flag of each code map.
struct SaveFlagRow {
  std::string_view ext;
  SettingCode base;  // nullptr: 0
  std::span<const CodeFlags> maps;
};

// In these arrays the position is the setting's code, so reordering or inserting entries changes
// what a stored setting selects: BmpCompression 1 gives BMP_SAVE_RLE.
constexpr int32_t kBmpCompression[] = {BMP_DEFAULT, BMP_SAVE_RLE};
constexpr int32_t kExrCompression[] = {EXR_NONE, EXR_ZIP, EXR_PIZ, EXR_PXR24, EXR_B44};
constexpr int32_t kJpgChroma[] = {JPEG_SUBSAMPLING_444, JPEG_SUBSAMPLING_422, JPEG_SUBSAMPLING_420,
                                  JPEG_SUBSAMPLING_411};
constexpr int32_t kJpgSaveAs[] = {0, JPEG_BASELINE, JPEG_OPTIMIZE, JPEG_PROGRESSIVE};
constexpr int32_t kPngCompression[] = {PNG_Z_NO_COMPRESSION, PNG_Z_BEST_SPEED, PNG_Z_DEFAULT_COMPRESSION,
                                       PNG_Z_BEST_COMPRESSION};
constexpr int32_t kPngInterlaced[] = {0, PNG_INTERLACED};
constexpr int32_t kTgaCompression[] = {TARGA_DEFAULT, TARGA_SAVE_RLE};
constexpr int32_t kTiffCompression[] = {TIFF_NONE,    TIFF_CCITTFAX3, TIFF_CCITTFAX4, TIFF_PACKBITS, TIFF_DEFLATE,
                                        TIFF_ADOBE_DEFLATE, TIFF_LZW, TIFF_JPEG,      TIFF_LOGLUV};
// Codes 0 and 2 both add nothing, so of the three modes only CMYK shows in the save flags.
constexpr int32_t kTiffColorMode[] = {0, TIFF_CMYK, 0};  // RGB, CMYK, LAB

constexpr CodeFlags kBmpMaps[] = {{[](const Settings& s) { return s.BmpCompression; }, kBmpCompression}};
constexpr CodeFlags kExrMaps[] = {{[](const Settings& s) { return s.ExrCompression; }, kExrCompression}};
constexpr CodeFlags kJpgMaps[] = {{[](const Settings& s) { return s.JpgChroma; }, kJpgChroma},
                                  {[](const Settings& s) { return s.JpgSaveAs; }, kJpgSaveAs}};
// The braces give the second lambda the int32_t return type that SettingCode requires.
constexpr CodeFlags kPngMaps[] = {{[](const Settings& s) { return s.PngCompression; }, kPngCompression},
                                  {[](const Settings& s) { return int32_t{s.PngInterlaced}; }, kPngInterlaced}};
constexpr CodeFlags kTgaMaps[] = {{[](const Settings& s) { return s.TgaCompression; }, kTgaCompression}};
constexpr CodeFlags kTiffMaps[] = {{[](const Settings& s) { return s.TiffCompression; }, kTiffCompression},
                                   {[](const Settings& s) { return s.TiffColorMode; }, kTiffColorMode}};

// A base is a number the flags are added to. For jpg, quality 90 with JpgChroma 2 and JpgSaveAs 3
// gives 90 + JPEG_SUBSAMPLING_420 + JPEG_PROGRESSIVE; the quality fits in the bits below those
// flags. For webp, quality 100 is replaced by WEBP_LOSSLESS, while 99 is passed as it is.
constexpr SaveFlagRow kSaveFlags[] = {
    {"bmp", nullptr, kBmpMaps},
    {"dds", nullptr, {}},
    {"exr", nullptr, kExrMaps},
    {"gif", nullptr, {}},
    {"hdr", nullptr, {}},
    {"ico", nullptr, {}},
    {"j2k", nullptr, {}},
    {"jng", nullptr, {}},
    {"jp2", nullptr, {}},
    {"jpg", [](const Settings& s) { return s.JpgQuality; }, kJpgMaps},
    {"jxr", [](const Settings&) { return int32_t{JXR_LOSSLESS}; }, {}},
    {"pbm", nullptr, {}},
    {"pcx", nullptr, {}},
    {"pfm", nullptr, {}},
    {"pgm", nullptr, {}},
    {"png", nullptr, kPngMaps},
    {"ppm", nullptr, {}},
    {"psd", nullptr, {}},
    {"tga", nullptr, kTgaMaps},
    {"tiff", nullptr, kTiffMaps},
    {"wbmp", nullptr, {}},
    {"webp", [](const Settings& s) { return s.WebpQuality == 100 ? int32_t{WEBP_LOSSLESS} : s.WebpQuality; }, {}},
    {"xpm", nullptr, {}},
};

// The bounds check keeps an out-of-range setting from reading past the array: PngCompression 4 has
// only four flags to choose from, so it adds 0.
int32_t FlagOf(const CodeFlags& map, const Settings& s) {
  const int32_t code = map.code(s);
  return code >= 0 && static_cast<size_t>(code) < map.flags.size() ? map.flags[static_cast<size_t>(code)] : 0;
}

}  // namespace

// Adding equals a bitwise OR only while the base and the chosen flags share no bits. A new map
// that repeats a bit would carry into another flag.
int32_t SaveFlagsFor(std::string_view extension, const Settings& s) {
  for (const SaveFlagRow& row : kSaveFlags) {
    if (row.ext != extension) continue;
    int32_t flags = row.base ? row.base(s) : 0;
    for (const CodeFlags& map : row.maps) flags += FlagOf(map, s);
    return flags;
  }
  return 0;
}

void PrepareOutputFormat(std::string_view extension, const Settings& s, ConversionJob& job) {
  // An extension without an OutputFormatTable() entry (dds, pcx, psd, or one the caller
  // failed to check) gets FIF_UNKNOWN, so its save fails instead of writing some format.
  const FormatEntry* entry = OutputFormatTable().Find(extension);
  job.OutputFif = entry ? entry->Fif : FIF_UNKNOWN;
  // Without a settings row, OutputBpp and SaveFlags keep the values the job came with.
  if (const FieldRow* row = OutputBppField(extension)) {
    job.OutputBpp = s.*std::get<int32_t Settings::*>(row->member);
    job.SaveFlags = SaveFlagsFor(extension, s);
  }
  // Must come after OutputBpp is set, since it is derived from it: 24 gives AutoBpp 0, and 0 gives
  // 1.
  job.AutoBpp = job.OutputBpp == 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// the bit-depth step
// ---------------------------------------------------------------------------------------

int32_t AutoOutputBpp(std::string_view extension, int32_t sourceBpp) {
  const FormatEntry* entry = OutputFormatTable().Find(extension);
  if (entry == nullptr) return sourceBpp;
  const std::vector<int32_t> depths = ParseDepths(entry->Depths);
  // Guards the back() below, which is undefined on an empty vector.
  if (depths.empty()) return sourceBpp;
  // Taking the first fit, and back() as the largest, relies on the depths being listed in
  // ascending order. With 1, 8, 24, a 16-bit source gets 24, and so does a 48-bit one.
  for (int32_t depth : depths)
    if (depth >= sourceBpp) return depth;
  return depths.back();
}

namespace {

bool IsOneOf(std::string_view ext, std::initializer_list<std::string_view> list) {
  for (std::string_view e : list)
    if (e == ext) return true;
  return false;
}

// Reduces to a palette of at most 256 colours with none reserved; the wrapper fixes the arguments
// so that Convert can call it with the bitmap alone.
FIBITMAP* QuantizeWu(FIBITMAP* dib) { return FreeImage_ColorQuantizeEx(dib, FIQ_WUQUANT, 256, 0, nullptr); }
FIBITMAP* DitherFs(FIBITMAP* dib) { return FreeImage_Dither(dib, FID_FS); }

}  // namespace

// Both ConvertOutputBpp and CopyPreviewStep ask here, so a copied preview and a converted file
// follow the same depth rule.
int32_t SettledOutputBpp(const ConversionJob& job, int32_t sourceBpp) {
  return job.AutoBpp ? AutoOutputBpp(job.OutputExtension, sourceBpp) : job.OutputBpp;
}

Image ConvertOutputBpp(Image image, const ConversionJob& job, FileResult& file) {
  if (!image) return image;
  // The target comes from the depth recorded for the source, while the comparison below uses the
  // bitmap's present depth, which can differ from it.
  file.OutputBpp = SettledOutputBpp(job, file.SourceBpp);
  const int32_t cur = static_cast<int32_t>(FreeImage_GetBPP(image.get()));
  if (cur == file.OutputBpp) return image;
  const std::string_view ext = job.OutputExtension;
  switch (file.OutputBpp) {
    case 96: return Convert(std::move(image), FreeImage_ConvertToRGBF);
    case 48: return Convert(std::move(image), FreeImage_ConvertToRGB16);
    case 32: return Convert(std::move(image), FreeImage_ConvertTo32Bits);
    case 24: return Convert(std::move(image), FreeImage_ConvertTo24Bits);
    case 16:
      // The 16-bit converters take standard bitmaps of up to 32 bits, so deeper images such as 48
      // or 96 go through 24 first.
      if (cur > 32) image = Convert(std::move(image), FreeImage_ConvertTo24Bits);
      // An image already at 16 bits has returned above, so its 555 or 565 layout is not changed
      // here.
      if (IsOneOf(ext, {"ico", "tga"})) return Convert(std::move(image), FreeImage_ConvertTo16Bits555);
      return Convert(std::move(image), FreeImage_ConvertTo16Bits565);
    case 8:
      // These formats get FreeImage's greyscale conversion; the others get a colour palette from
      // QuantizeWu.
      if (IsOneOf(ext, {"j2k", "jp2", "jpg", "jxr"})) return Convert(std::move(image), FreeImage_ConvertTo8Bits);
      // The quantizer needs true-colour input, so a 1-bit or 48-bit image is brought to 24 bits
      // first.
      if (cur != 24) image = Convert(std::move(image), FreeImage_ConvertTo24Bits);
      return Convert(std::move(image), QuantizeWu);
    case 4: return Convert(std::move(image), FreeImage_ConvertTo4Bits);
    // Floyd-Steinberg dithering itself yields the 1-bit image, so no separate conversion follows.
    case 1: return Convert(std::move(image), DitherFs);
    default: return Image();  // the old image is released; the save then fails
  }
}

}  // namespace rv
