// Output format preparation, save flags, automatic depth and the depth step.
#include "engine/finish/output.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "formats/format_tables.h"

namespace rv {
namespace {

// Each call builds a new Settings, so a field changed by one case cannot leak into the next. Many
// expected values below rest on these defaults, such as a JPEG quality of 95 and a depth of 0 for
// jpg.
Settings Defaults() {
  Settings s;
  ResetSettings(s, true);
  return s;
}

// ---------------------------------------------------------------------------------------
// bit-depth settings
// ---------------------------------------------------------------------------------------

TEST(OutputBppField, OneRowPerFormatOfPart48) {
  const std::pair<const char*, const char*> cases[] = {
      {"bmp", "BmpBpp"},   {"dds", "DdsBpp"}, {"exr", "ExrBpp"}, {"gif", "GifBpp"},   {"hdr", "HdrBpp"},
      {"ico", "IcoBpp"},   {"j2k", "J2kBpp"}, {"jng", "JngBpp"}, {"jp2", "Jp2Bpp"},   {"jpg", "JpgBpp"},
      {"jxr", "JxrBpp"},   {"pbm", "PbmBpp"}, {"pcx", "PcxBpp"}, {"pfm", "PfmBpp"},   {"pgm", "PgmBpp"},
      {"png", "PngBpp"},   {"ppm", "PpmBpp"}, {"psd", "PsdBpp"}, {"tga", "TgaBpp"},   {"tiff", "TiffBpp"},
      {"wbmp", "WbmpBpp"}, {"webp", "WebpBpp"}, {"xpm", "XpmBpp"},
  };
  for (const auto& [ext, name] : cases) {
    const FieldRow* row = OutputBppField(ext);
    ASSERT_NE(row, nullptr) << ext;
    EXPECT_STREQ(row->name, name) << ext;
  }
  // The lookup is exact: aliases such as jpeg and tif, other letter case and a trailing space all
  // give nullptr, so callers must pass the table's own spelling.
  for (const char* ext : {"", "jpeg", "tif", "JPG", "raw", "gif ", "foo"})
    EXPECT_EQ(OutputBppField(ext), nullptr) << ext;
}

// A depth of 0 is both the untouched default and the answer for an extension without a field. That
// is why tif still reads 0 at the end although TiffBpp is 48 by then.
TEST(OutputBppSetting, ReadsTheField) {
  Settings s = Defaults();
  EXPECT_EQ(OutputBppSetting("jpg", s), 0);
  s.JpgBpp = 8;
  s.TiffBpp = 48;
  s.PsdBpp = 16;
  EXPECT_EQ(OutputBppSetting("jpg", s), 8);
  EXPECT_EQ(OutputBppSetting("tiff", s), 48);
  EXPECT_EQ(OutputBppSetting("psd", s), 16);
  EXPECT_EQ(OutputBppSetting("tif", s), 0);
}

// ---------------------------------------------------------------------------------------
// save flags
// ---------------------------------------------------------------------------------------

struct FlagsCase {
  const char* ext;
  // Changes only the fields the case is about; it runs on fresh defaults, so the other options
  // still add their default part to the expected flags.
  std::function<void(Settings&)> set;
  int32_t expected;
};

TEST(SaveFlagsFor, Table) {
  const auto none = [](Settings&) {};
  // The result is a sum of independent parts, and a choice outside its range adds nothing while
  // the other parts stay. For jpg, chroma 4 drops the sub-sampling part and leaves 95, while save
  // mode 9 drops only the mode and leaves 95 + 0x10000. Some rows repeat a case with plain numbers
  // instead of FreeImage's constants, which pins the values as well as the names. For webp,
  // quality 100 turns into the lossless flag 0x100, not the number 100.
  const FlagsCase cases[] = {
      // Jpg: quality + sub-sampling + save mode
      {"jpg", none, 95 + 0x10000},
      {"jpg", none, 95 + JPEG_SUBSAMPLING_444},
      {"jpg", [](Settings& s) { s.JpgQuality = 80, s.JpgChroma = 1, s.JpgSaveAs = 1; }, 80 + JPEG_SUBSAMPLING_422 + JPEG_BASELINE},
      {"jpg", [](Settings& s) { s.JpgChroma = 2, s.JpgSaveAs = 2; }, 95 + JPEG_SUBSAMPLING_420 + JPEG_OPTIMIZE},
      {"jpg", [](Settings& s) { s.JpgChroma = 3, s.JpgSaveAs = 3; }, 95 + JPEG_SUBSAMPLING_411 + JPEG_PROGRESSIVE},
      {"jpg", [](Settings& s) { s.JpgQuality = 1, s.JpgChroma = 0, s.JpgSaveAs = 3; }, 1 + 0x10000 + 0x2000},
      {"jpg", [](Settings& s) { s.JpgQuality = 100; }, 100 + 0x10000},
      {"jpg", [](Settings& s) { s.JpgChroma = 4; }, 95},
      {"jpg", [](Settings& s) { s.JpgChroma = -1, s.JpgSaveAs = 4; }, 95},
      {"jpg", [](Settings& s) { s.JpgSaveAs = 9; }, 95 + 0x10000},
      // Webp: quality, 100 lossless
      {"webp", none, WEBP_LOSSLESS},
      {"webp", [](Settings& s) { s.WebpQuality = 100; }, 0x100},
      {"webp", [](Settings& s) { s.WebpQuality = 99; }, 99},
      {"webp", [](Settings& s) { s.WebpQuality = 1; }, 1},
      // Png: compression + interlacing
      {"png", none, PNG_Z_NO_COMPRESSION},
      {"png", [](Settings& s) { s.PngCompression = 0; }, 0x100},
      {"png", [](Settings& s) { s.PngCompression = 1; }, PNG_Z_BEST_SPEED},
      {"png", [](Settings& s) { s.PngCompression = 2; }, PNG_Z_DEFAULT_COMPRESSION},
      {"png", [](Settings& s) { s.PngCompression = 3; }, PNG_Z_BEST_COMPRESSION},
      {"png", [](Settings& s) { s.PngInterlaced = 1; }, PNG_Z_NO_COMPRESSION | PNG_INTERLACED},
      {"png", [](Settings& s) { s.PngCompression = 3, s.PngInterlaced = 1; }, 9 + 0x200},
      {"png", [](Settings& s) { s.PngCompression = 4; }, 0},
      {"png", [](Settings& s) { s.PngCompression = 4, s.PngInterlaced = 1; }, 0x200},
      // Tiff: compression + CMYK
      {"tiff", none, TIFF_NONE},
      {"tiff", [](Settings& s) { s.TiffCompression = 1; }, TIFF_CCITTFAX3},
      {"tiff", [](Settings& s) { s.TiffCompression = 2; }, TIFF_CCITTFAX4},
      {"tiff", [](Settings& s) { s.TiffCompression = 3; }, TIFF_PACKBITS},
      {"tiff", [](Settings& s) { s.TiffCompression = 4; }, TIFF_DEFLATE},
      {"tiff", [](Settings& s) { s.TiffCompression = 5; }, TIFF_ADOBE_DEFLATE},
      {"tiff", [](Settings& s) { s.TiffCompression = 6; }, TIFF_LZW},
      {"tiff", [](Settings& s) { s.TiffCompression = 7; }, TIFF_JPEG},
      {"tiff", [](Settings& s) { s.TiffCompression = 8; }, TIFF_LOGLUV},
      {"tiff", [](Settings& s) { s.TiffCompression = 9; }, 0},
      {"tiff", [](Settings& s) { s.TiffCompression = 6, s.TiffColorMode = 1; }, TIFF_LZW | TIFF_CMYK},
      {"tiff", [](Settings& s) { s.TiffCompression = 6, s.TiffColorMode = 2; }, TIFF_LZW},  // LAB = RGB
      {"tiff", [](Settings& s) { s.TiffCompression = 6, s.TiffColorMode = 0; }, TIFF_LZW},
      {"tiff", [](Settings& s) { s.TiffCompression = 9, s.TiffColorMode = 1; }, TIFF_CMYK},
      {"tiff", [](Settings& s) { s.TiffColorMode = 3; }, TIFF_NONE},
      // Bmp, exr, tga: compression only
      {"bmp", none, BMP_DEFAULT},
      {"bmp", [](Settings& s) { s.BmpCompression = 1; }, BMP_SAVE_RLE},
      {"bmp", [](Settings& s) { s.BmpCompression = 2; }, 0},
      {"bmp", [](Settings& s) { s.BmpColorTable = 1; }, 0},  // no effect on saving
      {"exr", none, EXR_NONE},
      {"exr", [](Settings& s) { s.ExrCompression = 1; }, EXR_ZIP},
      {"exr", [](Settings& s) { s.ExrCompression = 2; }, EXR_PIZ},
      {"exr", [](Settings& s) { s.ExrCompression = 3; }, EXR_PXR24},
      {"exr", [](Settings& s) { s.ExrCompression = 4; }, EXR_B44},
      {"exr", [](Settings& s) { s.ExrCompression = 5; }, 0},
      {"tga", none, TARGA_DEFAULT},
      {"tga", [](Settings& s) { s.TgaCompression = 1; }, TARGA_SAVE_RLE},
      {"tga", [](Settings& s) { s.TgaCompression = -1; }, 0},
      // Jxr: always lossless
      {"jxr", none, JXR_LOSSLESS},
      {"jxr", [](Settings& s) { s.JpgQuality = 10, s.WebpQuality = 10; }, 100},
      // The formats without options, and extensions outside the table
      {"dds", none, 0}, {"gif", none, 0}, {"hdr", none, 0}, {"ico", none, 0}, {"j2k", none, 0},
      {"jng", none, 0}, {"jp2", none, 0}, {"pbm", none, 0}, {"pcx", none, 0}, {"pfm", none, 0},
      {"pgm", none, 0}, {"ppm", none, 0}, {"psd", none, 0}, {"wbmp", none, 0}, {"xpm", none, 0},
      {"jpeg", none, 0}, {"JPG", none, 0}, {"tif", none, 0}, {"", none, 0},
  };
  // Many rows share an extension, so the running index is what identifies a failing one.
  int i = 0;
  for (const FlagsCase& c : cases) {
    Settings s = Defaults();
    c.set(s);
    EXPECT_EQ(SaveFlagsFor(c.ext, s), c.expected) << c.ext << " case " << i;
    ++i;
  }
}

TEST(SaveFlagsFor, OtherFormatsIgnoreUnrelatedSettings) {
  Settings s = Defaults();
  // Gives the formats that do have options values away from their defaults, so that a format
  // reading another's field would return something other than 0.
  s.JpgQuality = 50, s.PngCompression = 3, s.TiffCompression = 6, s.BmpCompression = 1, s.WebpQuality = 5;
  for (const char* ext : {"dds", "gif", "hdr", "ico", "j2k", "jng", "jp2", "pbm", "pcx", "pfm", "pgm", "ppm",
                          "psd", "wbmp", "xpm"})
    EXPECT_EQ(SaveFlagsFor(ext, s), 0) << ext;
}

// ---------------------------------------------------------------------------------------
// PrepareOutputFormat
// ---------------------------------------------------------------------------------------

TEST(PrepareOutputFormat, EveryOutputFormatInTableOrder) {
  // The table is filled inside each test that reads it, so a test can also run alone under a
  // filter.
  FillOutputFormatTable();
  const OrderedFormatTable& table = OutputFormatTable();
  // The output table has 20 formats while the depth fields cover 23, so a depth field does not
  // imply an output format; dds below is such a case.
  ASSERT_EQ(table.order.size(), 20u);
  for (const std::string& ext : table.order) {
    const FormatEntry& entry = table.byExt.at(ext);
    const FieldRow* row = OutputBppField(ext);
    ASSERT_NE(row, nullptr) << ext;
    const std::vector<int32_t> depths = ParseDepths(entry.Depths);
    ASSERT_FALSE(depths.empty()) << ext;
    // Tries the automatic setting and both ends of the format's depth list. A format with one
    // depth simply runs the same value twice.
    for (int32_t bpp : {int32_t{0}, depths.front(), depths.back()}) {
      Settings s = Defaults();
      // The row holds a pointer to the Settings member, so the loop can set the right depth field
      // for each extension without naming it.
      s.*std::get<int32_t Settings::*>(row->member) = bpp;
      ConversionJob job;
      // Values that no case expects, so a field that PrepareOutputFormat fails to write shows up
      // in the checks.
      job.OutputBpp = -1, job.SaveFlags = -1, job.OutputFif = -7;
      PrepareOutputFormat(ext, s, job);
      EXPECT_EQ(job.OutputFif, entry.Fif) << ext;
      EXPECT_EQ(job.OutputBpp, bpp) << ext;
      EXPECT_EQ(job.SaveFlags, SaveFlagsFor(ext, s)) << ext;
      // AutoBpp follows from the depth alone: 1 when the setting is 0, otherwise 0.
      EXPECT_EQ(job.AutoBpp, bpp == 0 ? 1 : 0) << ext;
    }
  }
}

TEST(PrepareOutputFormat, KnownIdentifiersAndFlags) {
  FillOutputFormatTable();
  const std::tuple<const char*, int32_t> cases[] = {
      {"jpg", FIF_JPEG}, {"tiff", FIF_TIFF}, {"png", FIF_PNG}, {"pbm", FIF_PBM},   {"pgm", FIF_PGM},
      {"ppm", FIF_PPM},  {"tga", FIF_TARGA}, {"exr", FIF_EXR}, {"webp", FIF_WEBP}, {"bmp", FIF_BMP},
  };
  for (const auto& [ext, fif] : cases) {
    ConversionJob job;
    PrepareOutputFormat(ext, Defaults(), job);
    EXPECT_EQ(job.OutputFif, fif) << ext;
  }
  ConversionJob job;
  Settings s = Defaults();
  PrepareOutputFormat("jpg", s, job);
  EXPECT_EQ(job.SaveFlags, 95 + 0x10000);
  EXPECT_EQ(job.OutputBpp, 0);
  EXPECT_EQ(job.AutoBpp, 1);
  s.JpgBpp = 24;
  // The same job is prepared a second time, so AutoBpp has to go back from 1 to 0 and not merely
  // be set when the depth is automatic.
  PrepareOutputFormat("jpg", s, job);
  EXPECT_EQ(job.OutputBpp, 24);
  EXPECT_EQ(job.AutoBpp, 0);
}

// An extension with a depth field but no entry in the output table still takes its depth from the
// settings, 32 here. The old flags 5 are replaced by 0, and only the format identifier stays
// unknown.
TEST(PrepareOutputFormat, BppKeyWithoutOutputEntry) {
  FillOutputFormatTable();
  Settings s = Defaults();
  s.DdsBpp = 32;
  ConversionJob job;
  job.SaveFlags = 5;
  PrepareOutputFormat("dds", s, job);
  EXPECT_EQ(job.OutputFif, FIF_UNKNOWN);
  EXPECT_EQ(job.OutputBpp, 32);
  EXPECT_EQ(job.SaveFlags, 0);
  EXPECT_EQ(job.AutoBpp, 0);
}

// With neither a depth field nor a table entry, the depth and flags already in the job are left as
// they were. This differs from dds above, whose flags are reset.
TEST(PrepareOutputFormat, UnknownExtensionKeepsDepthAndFlags) {
  FillOutputFormatTable();
  for (const char* ext : {"foo", "jpeg", "tif", ""}) {
    ConversionJob job;
    job.OutputBpp = 24, job.SaveFlags = 1234;
    PrepareOutputFormat(ext, Defaults(), job);
    EXPECT_EQ(job.OutputBpp, 24) << ext;
    EXPECT_EQ(job.SaveFlags, 1234) << ext;
    EXPECT_EQ(job.AutoBpp, 0) << ext;
    EXPECT_EQ(job.OutputFif, FIF_UNKNOWN) << ext;
    // AutoBpp is worked out even for an unknown extension, from the depth the job already holds:
    // 24 gave 0, and 0 now gives 1.
    job.OutputBpp = 0;
    PrepareOutputFormat(ext, Defaults(), job);
    EXPECT_EQ(job.AutoBpp, 1) << ext;
  }
}

// ---------------------------------------------------------------------------------------
// AutoOutputBpp
// ---------------------------------------------------------------------------------------

struct AutoCase {
  const char* ext;
  int32_t source;
  int32_t expected;
};

// The depths are searched upwards for the first one that can hold the source. For png a source of
// 2 gives 4 and 16 gives 24, while 64 exceeds them all and falls back to the largest, 48. For jpg
// even a source of 0 or 1 gives 8. An extension without a table entry has no list to search, so
// the source depth comes back as it is.
TEST(AutoOutputBpp, FirstDepthNotBelowTheSourceElseTheLargest) {
  FillOutputFormatTable();
  const AutoCase cases[] = {
      {"jpg", 48, 24}, {"jpg", 24, 24}, {"jpg", 8, 8},   {"jpg", 1, 8},    {"jpg", 32, 24},  {"jpg", 96, 24},
      {"jpg", 16, 24}, {"jpg", 0, 8},   {"png", 1, 1},   {"png", 2, 4},    {"png", 4, 4},    {"png", 8, 8},
      {"png", 16, 24}, {"png", 24, 24}, {"png", 32, 32}, {"png", 48, 48},  {"png", 64, 48},  {"png", 96, 48},
      {"pbm", 1, 1},   {"pbm", 8, 1},   {"pbm", 48, 1},  {"tiff", 96, 96}, {"tiff", 64, 96}, {"tiff", 16, 24},
      {"exr", 24, 96}, {"gif", 24, 8},  {"tga", 16, 16}, {"webp", 8, 24},  {"webp", 48, 32}, {"xpm", 1, 24},
      // No entry in OutputFormatTable: the source depth
      {"dds", 32, 32}, {"foo", 24, 24}, {"JPG", 48, 48}, {"", 8, 8},
  };
  for (const AutoCase& c : cases) EXPECT_EQ(AutoOutputBpp(c.ext, c.source), c.expected) << c.ext << " " << c.source;
}

// ---------------------------------------------------------------------------------------
// ConvertOutputBpp on generated bitmaps
// ---------------------------------------------------------------------------------------

constexpr unsigned kW = 32, kH = 16;

// 48-bit RGB with a colour gradient.
Image MakeRgb16() {
  Image image(FreeImage_AllocateT(FIT_RGB16, kW, kH, 48));
  for (unsigned y = 0; y < kH; ++y) {
    auto* line = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(image.get(), y));
    for (unsigned x = 0; x < kW; ++x) {
      // The factors keep the gradient inside 16 bits over the 32x16 image: red ends at 31 * 2048 =
      // 63488, green at 15 * 4096 = 61440, and blue falls to 65535 - 31 * 1024 = 33791.
      line[x].red = static_cast<WORD>(x * 2048);
      line[x].green = static_cast<WORD>(y * 4096);
      line[x].blue = static_cast<WORD>(65535 - x * 1024);
    }
  }
  return image;
}

// 24- or 32-bit colour with a gradient.
Image MakeColor(unsigned bpp) {
  Image image(FreeImage_Allocate(kW, kH, bpp));
  // Bytes per pixel, 3 or 4; the alpha byte exists only in the second case and is set to opaque
  // there.
  const unsigned step = bpp / 8;
  for (unsigned y = 0; y < kH; ++y) {
    BYTE* line = FreeImage_GetScanLine(image.get(), y);
    for (unsigned x = 0; x < kW; ++x) {
      line[x * step + FI_RGBA_RED] = static_cast<BYTE>(x * 8);
      line[x * step + FI_RGBA_GREEN] = static_cast<BYTE>(y * 16);
      line[x * step + FI_RGBA_BLUE] = static_cast<BYTE>(255 - x * 4);
      if (step == 4) line[x * step + FI_RGBA_ALPHA] = 255;
    }
  }
  return image;
}

// 8-bit with a linear grey palette.
Image MakeGrey8() {
  Image image(FreeImage_Allocate(kW, kH, 8));
  RGBQUAD* pal = FreeImage_GetPalette(image.get());
  // Entry i is grey level i, so a pixel's index is also its brightness and FreeImage reports the
  // bitmap as greyscale rather than as a colour palette.
  for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  for (unsigned y = 0; y < kH; ++y) {
    BYTE* line = FreeImage_GetScanLine(image.get(), y);
    // The largest value is (31 + 15) * 5 = 230, so the sum never wraps in a byte.
    for (unsigned x = 0; x < kW; ++x) line[x] = static_cast<BYTE>((x + y) * 5);
  }
  return image;
}

// The run's depth choice and one file loaded at sourceBpp.
struct DepthRun {
  // Holds what is shared by a whole run. ConvertOutputBpp writes the depth it settles into the
  // file result beside it, not into the job.
  ConversionJob job;
  FileResult file;
};

// Builds the job by hand and applies the same rule as PrepareOutputFormat: an output depth of 0
// switches the automatic choice on. The source depth is only stated here; nothing checks it
// against the bitmap a test passes in.
DepthRun JobFor(const char* ext, int32_t outputBpp, int32_t sourceBpp) {
  DepthRun run;
  run.job.OutputExtension = ext;
  run.job.OutputBpp = outputBpp;
  run.job.AutoBpp = outputBpp == 0 ? 1 : 0;
  run.file.SourceBpp = sourceBpp;
  return run;
}

// Takes the image by value and moves it on, so the caller gives up its bitmap and must use the
// returned one. That may be the same bitmap, a new one or a missing image.
Image Settle(Image image, DepthRun& run) { return ConvertOutputBpp(std::move(image), run.job, run.file); }

class ConvertOutputBppTest : public ::testing::Test {
 protected:
  // Runs once before the first test of this fixture, since the automatic depth choice reads the
  // output format table.
  static void SetUpTestSuite() {
    FreeImage_Initialise(FALSE);
    FillOutputFormatTable();
  }
};

TEST_F(ConvertOutputBppTest, JpgAutoFrom48GivesTwentyFour) {
  DepthRun run = JobFor("jpg", 0, 48);
  Image out = Settle(MakeRgb16(), run);
  ASSERT_TRUE(out);
  EXPECT_EQ(out.Bpp(), 24u);
  // FreeImage stores 48-bit colour as a separate image type, so the step has to change the type as
  // well as the depth.
  EXPECT_EQ(FreeImage_GetImageType(out.get()), FIT_BITMAP);
  EXPECT_EQ(run.file.OutputBpp, 24);
  EXPECT_EQ(out.Width(), kW);
  EXPECT_EQ(out.Height(), kH);
}

TEST_F(ConvertOutputBppTest, JpgAutoKeepsEightBitGrey) {
  DepthRun run = JobFor("jpg", 0, 8);
  Image in = MakeGrey8();
  FIBITMAP* before = in.get();
  Image out = Settle(std::move(in), run);
  // The same pointer proves that the bitmap was handed through and not converted or cloned.
  EXPECT_EQ(out.get(), before);
  EXPECT_EQ(out.Bpp(), 8u);
  EXPECT_EQ(run.file.OutputBpp, 8);
}

TEST_F(ConvertOutputBppTest, AutoDepthIsRecomputedPerFile) {
  DepthRun run = JobFor("jpg", 0, 48);
  EXPECT_EQ(Settle(MakeRgb16(), run).Bpp(), 24u);
  EXPECT_EQ(run.file.OutputBpp, 24);
  // Only the source depth changes; the file result still holds 24 from the picture before. Reusing
  // that number instead of choosing again would turn the grey image into 24 bits.
  run.file.SourceBpp = 8;
  EXPECT_EQ(Settle(MakeGrey8(), run).Bpp(), 8u);
  EXPECT_EQ(run.file.OutputBpp, 8);  // each file settles its own
}

TEST_F(ConvertOutputBppTest, JpgEightFromColourIsGreyscale) {
  for (const char* ext : {"jpg", "j2k", "jp2", "jxr"}) {
    DepthRun run = JobFor(ext, 8, 24);
    Image out = Settle(MakeColor(24), run);
    ASSERT_TRUE(out) << ext;
    EXPECT_EQ(out.Bpp(), 8u) << ext;
    // For these four formats 8 bits means greyscale. The next two tests show that png and gif get
    // a colour palette at the same depth, so the depth alone does not settle the conversion.
    EXPECT_EQ(FreeImage_GetColorType(out.get()), FIC_MINISBLACK) << ext;
    const RGBQUAD* pal = FreeImage_GetPalette(out.get());
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(pal[i].rgbRed, i);
      EXPECT_EQ(pal[i].rgbGreen, i);
      EXPECT_EQ(pal[i].rgbBlue, i);
    }
  }
}

TEST_F(ConvertOutputBppTest, PngEightFrom48IsAQuantisedPalette) {
  DepthRun run = JobFor("png", 8, 48);
  Image out = Settle(MakeRgb16(), run);
  ASSERT_TRUE(out);
  EXPECT_EQ(out.Bpp(), 8u);
  EXPECT_EQ(FreeImage_GetColorType(out.get()), FIC_PALETTE);
  EXPECT_EQ(FreeImage_GetColorsUsed(out.get()), 256u);
  // Colours survive: the palette entry of the top-right pixel is strongly red.
  BYTE index = 0;
  ASSERT_TRUE(FreeImage_GetPixelIndex(out.get(), kW - 1, 0, &index));
  const RGBQUAD c = FreeImage_GetPalette(out.get())[index];
  // The red of this pixel was 31 * 2048 = 63488, which is 248 in 8 bits. The limit of 200 leaves
  // room for the rounding of a 256-colour palette.
  EXPECT_GT(c.rgbRed, 200);
}

TEST_F(ConvertOutputBppTest, GifEightFrom32IsQuantised) {
  DepthRun run = JobFor("gif", 8, 32);
  Image out = Settle(MakeColor(32), run);
  ASSERT_TRUE(out);
  EXPECT_EQ(out.Bpp(), 8u);
  // The depth would be 8 for a greyscale result too, so the colour type is what shows that the
  // colours were kept in a palette.
  EXPECT_EQ(FreeImage_GetColorType(out.get()), FIC_PALETTE);
}

TEST_F(ConvertOutputBppTest, SixteenBitLayouts) {
  // Both layouts have 16 bits per pixel, so only the red mask tells them apart: tga and ico need
  // five bits for each colour, while bmp and jxr give green a sixth.
  const std::tuple<const char*, Image (*)(), unsigned> cases[] = {
      {"tga", [] { return MakeColor(24); }, FI16_555_RED_MASK},
      {"ico", [] { return MakeColor(32); }, FI16_555_RED_MASK},
      {"tga", [] { return MakeRgb16(); }, FI16_555_RED_MASK},  // above 32 bits: via 24
      {"bmp", [] { return MakeColor(24); }, FI16_565_RED_MASK},
      {"bmp", [] { return MakeRgb16(); }, FI16_565_RED_MASK},
      {"jxr", [] { return MakeColor(24); }, FI16_565_RED_MASK},
  };
  for (const auto& [ext, make, redMask] : cases) {
    // The source depth is given as 24 even for the 32- and 48-bit pictures. That does no harm
    // because an explicit target of 16 leaves the automatic choice off.
    DepthRun run = JobFor(ext, 16, 24);
    Image out = Settle(make(), run);
    ASSERT_TRUE(out) << ext;
    EXPECT_EQ(out.Bpp(), 16u) << ext;
    EXPECT_EQ(FreeImage_GetRedMask(out.get()), redMask) << ext;
  }
}

struct DepthCase {
  const char* ext;
  int32_t bpp;
  // A plain function pointer is enough because the lambdas in the tables capture nothing. The
  // bitmap is made only when its case runs, so each conversion starts from a new one.
  Image (*make)();
  // The depth does not fix the type: in FreeImage 32 bits can also be a single float channel, so
  // the type is checked separately.
  FREE_IMAGE_TYPE type;
};

TEST_F(ConvertOutputBppTest, EachTargetDepth) {
  // Covers steps up as well as down, from several source types. Float RGB is expected at 96 bits
  // and 16-bit RGB at 48; the smaller depths must end as ordinary bitmaps, even when the source
  // had 16 bits per channel.
  const DepthCase cases[] = {
      {"exr", 96, [] { return MakeColor(24); }, FIT_RGBF},
      {"tiff", 96, [] { return MakeRgb16(); }, FIT_RGBF},
      {"png", 48, [] { return MakeColor(24); }, FIT_RGB16},
      {"png", 32, [] { return MakeColor(24); }, FIT_BITMAP},
      {"png", 32, [] { return MakeRgb16(); }, FIT_BITMAP},
      {"png", 24, [] { return MakeColor(32); }, FIT_BITMAP},
      {"png", 24, [] { return MakeGrey8(); }, FIT_BITMAP},
      {"bmp", 4, [] { return MakeGrey8(); }, FIT_BITMAP},
      {"bmp", 4, [] { return MakeColor(24); }, FIT_BITMAP},
      {"png", 1, [] { return MakeColor(24); }, FIT_BITMAP},
      {"pbm", 1, [] { return MakeGrey8(); }, FIT_BITMAP},
  };
  for (const DepthCase& c : cases) {
    DepthRun run = JobFor(c.ext, c.bpp, 24);
    Image out = Settle(c.make(), run);
    ASSERT_TRUE(out) << c.ext << " " << c.bpp;
    EXPECT_EQ(out.Bpp(), static_cast<unsigned>(c.bpp)) << c.ext << " " << c.bpp;
    EXPECT_EQ(FreeImage_GetImageType(out.get()), c.type) << c.ext << " " << c.bpp;
    // An explicit depth is recorded in the file result too, so later code can read the settled
    // depth there whether or not it was automatic.
    EXPECT_EQ(run.file.OutputBpp, c.bpp);
  }
}

TEST_F(ConvertOutputBppTest, AlreadyAtTargetComesBackUnchanged) {
  const std::tuple<const char*, int32_t, Image (*)()> cases[] = {
      {"jpg", 24, [] { return MakeColor(24); }},
      {"png", 48, [] { return MakeRgb16(); }},
      {"png", 32, [] { return MakeColor(32); }},
      {"jpg", 8, [] { return MakeGrey8(); }},
      {"jpg", 0, [] { return MakeColor(24); }},  // automatic, 24-bit source
      {"tiff", 96, [] { return Image(FreeImage_AllocateT(FIT_RGBF, kW, kH, 96)); }},
  };
  for (const auto& [ext, bpp, make] : cases) {
    DepthRun run = JobFor(ext, bpp, 24);
    Image in = make();
    // The raw pointer has to be read before the move, which hands the bitmap over to Settle.
    FIBITMAP* before = in.get();
    Image out = Settle(std::move(in), run);
    EXPECT_EQ(out.get(), before) << ext << " " << bpp;
  }
}

TEST_F(ConvertOutputBppTest, InvalidDepthGivesTheMissingImage) {
  // 64 and 128 are depths FreeImage itself knows, yet they are refused like 12. The value -1 is
  // not 0, so JobFor leaves the automatic choice off and it is tested as a depth.
  for (int32_t bpp : {12, 2, 64, -1, 128}) {
    DepthRun run = JobFor("jpg", bpp, 24);
    EXPECT_FALSE(Settle(MakeColor(24), run)) << bpp;
  }
  // Not automatic and 0: no such depth either.
  DepthRun run = JobFor("jpg", 0, 24);
  // JobFor switched the automatic choice on for depth 0, which would have settled on 24, so it is
  // cleared by hand to reach the refusal.
  run.job.AutoBpp = 0;
  EXPECT_FALSE(Settle(MakeColor(24), run));
}

TEST_F(ConvertOutputBppTest, MissingImagePassesThrough) {
  DepthRun run = JobFor("jpg", 0, 48);
  EXPECT_FALSE(Settle(Image(), run));
  // With an image the automatic choice for a 48-bit source would have recorded 24; the 0 shows
  // that the missing image is returned before that happens.
  EXPECT_EQ(run.file.OutputBpp, 0);  // nothing settled without an image
  run = JobFor("png", 8, 48);
  EXPECT_FALSE(Settle(Image(), run));
}

TEST_F(ConvertOutputBppTest, SavedJpegMatchesTheSettledDepth) {
  // End to end through FreeImage: the flags and the depth PrepareOutputFormat gives for
  // jpg produce a JPEG that loads back at 24 bits.
  Settings s = Defaults();
  ConversionJob job;
  job.OutputExtension = "jpg";
  PrepareOutputFormat("jpg", s, job);
  FileResult file;
  // Must state the depth of the bitmap made below, because the automatic choice works from this
  // field. With 48 it picks 24, the largest depth for jpg.
  file.SourceBpp = 48;
  Image out = ConvertOutputBpp(MakeRgb16(), job, file);
  ASSERT_TRUE(out);
  FIMEMORY* mem = FreeImage_OpenMemory();
  // FreeImage writes JPEG from 8- or 24-bit bitmaps, so saving the 48-bit picture depends on the
  // depth step having run first.
  ASSERT_TRUE(FreeImage_SaveToMemory(static_cast<FREE_IMAGE_FORMAT>(job.OutputFif), out.get(), mem, job.SaveFlags));
  // Saving leaves the stream position at the end of the data, so without this the load would find
  // nothing to read.
  FreeImage_SeekMemory(mem, 0, SEEK_SET);
  Image back(FreeImage_LoadFromMemory(FIF_JPEG, mem));
  // The stream can be closed before the checks because the loaded bitmap holds its own decoded
  // pixels.
  FreeImage_CloseMemory(mem);
  ASSERT_TRUE(back);
  EXPECT_EQ(back.Bpp(), 24u);
}

}  // namespace
}  // namespace rv
