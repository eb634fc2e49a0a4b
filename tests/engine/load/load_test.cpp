/*
 * Checks two parts of loading: the choice of FreeImage flags for a file type, and the making of an
 * image from a headerless dump. The flag tests need no file, just settings and a type name. The
 * dump tests write a file of known length and bytes, then compare the size, depth and pixels that
 * LoadRawBits returns, or expect no image where the header, size or path cannot be used.
 */
#include "engine/load/load.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "support/dng_writer.h"
#include "support/exif_probe.h"
#include "support/files.h"
#include "support/jpeg_fixture.h"

namespace rv {
namespace {

using test::CommandLineSettings;

// Codes 1 and 2 ask for a dump, and their flag serves the decoder that takes over when the dump
// gives nothing. FreeImage defines RAW_DEFAULT as 0, so codes outside the range also lead to a
// full decode.
TEST(InputLoadFlags, RawFlagsFollowRawLoadAs) {
  const struct { int32_t loadAs; int flags; } cases[] = {
      {0, RAW_PREVIEW}, {1, RAW_DEFAULT}, {2, RAW_DEFAULT}, {3, RAW_DISPLAY},
      {4, RAW_HALFSIZE}, {5, RAW_DEFAULT}, {6, 0}, {-1, 0}};
  for (const auto& c : cases) {
    Settings s = CommandLineSettings();
    s.RawLoadAs = c.loadAs;
    EXPECT_EQ(InputLoadFlags("raw", s), c.flags) << "RawLoadAs " << c.loadAs;
  }
}

TEST(InputLoadFlags, PsdFlagsFollowColorModeAndOtherTypesGetNone) {
  const struct { int32_t mode; int flags; } cases[] = {{0, PSD_DEFAULT}, {1, PSD_CMYK}, {2, PSD_LAB}, {3, 0}};
  for (const auto& c : cases) {
    Settings s = CommandLineSettings();
    s.PsdColorMode = c.mode;
    // Set to a code with a flag of its own, so that a RAW flag leaking into another type would
    // show.
    s.RawLoadAs = 3;
    EXPECT_EQ(InputLoadFlags("psd", s), c.flags) << "PsdColorMode " << c.mode;
    EXPECT_EQ(InputLoadFlags("tiff", s), 0);
    EXPECT_EQ(InputLoadFlags("RAW", s), 0);  // type names are exact
  }
}

struct DumpCase {
  const char* name;
  size_t fileBytes;    // after the header
  int32_t header, width, height;
  int mode;
  unsigned expectWidth, expectHeight, expectBpp;  // 0 width: no image
};

void PrintTo(const DumpCase& c, std::ostream* os) { *os << c.name; }

class LoadRawBitsTest : public ::testing::TestWithParam<DumpCase> {};

TEST_P(LoadRawBitsTest, SizeAndDepth) {
  const DumpCase& c = GetParam();
  test::ScratchDir dir;
  const std::string path = dir / "dump.raw";
  // A negative header cannot be written, so the file gets none, while the setting below still
  // carries the negative value.
  ASSERT_TRUE(test::WriteDump(path, c.fileBytes, c.header > 0 ? c.header : 0));
  Settings s = CommandLineSettings();
  s.RawHeaderSize = c.header, s.RawImageWidth = c.width, s.RawImageHeight = c.height;
  const Image image = LoadRawBits(path, c.mode, s);
  if (c.expectWidth == 0) {
    EXPECT_FALSE(image);
    return;
  }
  ASSERT_TRUE(image);
  EXPECT_EQ(image.Width(), c.expectWidth);
  EXPECT_EQ(image.Height(), c.expectHeight);
  EXPECT_EQ(image.Bpp(), c.expectBpp);
}

// With a size missing, the side is the whole part of the square root: 10 bytes at 8 bits give 3x3.
// A given size is kept, whether the file is shorter or longer, and a single byte is enough for one
// 16-bit pixel. The last rows probe overflow: 46341 squared is 2147488281, just above 2^31, while
// 40000 x 40000 stays below it in pixels but needs 3,200,000,000 bytes at 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadRawBitsTest,
    ::testing::Values(
        DumpCase{"Mode2Square", 2000000, 0, 0, 0, 2, 1000, 1000, 16},
        DumpCase{"Mode1TenBytes", 10, 0, 0, 0, 1, 3, 3, 8},
        DumpCase{"Mode2Padded", 1000, 0, 100, 100, 2, 100, 100, 16},
        DumpCase{"OnlyWidthGivesSquare", 10, 0, 7, 0, 1, 3, 3, 8},
        DumpCase{"HeaderSkipped", 9, 4, 0, 0, 1, 3, 3, 8},
        DumpCase{"FileLongerThanImage", 1000000, 0, 10, 10, 1, 10, 10, 8},
        DumpCase{"OneByteMode2", 1, 0, 0, 0, 2, 1, 1, 16},
        DumpCase{"HeaderEqualsFileLength", 0, 100, 0, 0, 2, 0, 0, 0},
        DumpCase{"EmptyFile", 0, 0, 0, 0, 1, 0, 0, 0},
        DumpCase{"NegativeHeader", 100, -1, 0, 0, 1, 0, 0, 0},
        DumpCase{"NegativeWidth", 100, 0, -10, 10, 1, 0, 0, 0},
        DumpCase{"NegativeHeight", 100, 0, 10, -10, 2, 0, 0, 0},
        DumpCase{"HugeWidthTimesHeight", 100, 0, 2000000000, 2000000000, 1, 0, 0, 0},
        DumpCase{"LargestSizesAt16Bit", 100, 0, INT32_MAX, INT32_MAX, 2, 0, 0, 0},
        DumpCase{"JustOver2To31Pixels", 100, 0, 46341, 46341, 1, 0, 0, 0},
        DumpCase{"Over2GiBBuffer", 100, 0, 40000, 40000, 2, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadRawBits, HeaderLargerThanFileGivesNone) {
  test::ScratchDir dir;
  const std::string path = dir / "short.raw";
  ASSERT_TRUE(test::WriteDump(path, 50));
  Settings s = CommandLineSettings();
  // One byte more than the file holds: the length left would be -1, which must not wrap to a huge
  // unsigned number.
  s.RawHeaderSize = 51;
  EXPECT_FALSE(LoadRawBits(path, 2, s));
}

TEST(LoadRawBits, EightBitTakesTheFirstBytesTopRowFirstWithAGreyPalette) {
  test::ScratchDir dir;
  const std::string path = dir / "ten.raw";
  ASSERT_TRUE(test::WriteDump(path, 10));
  const Image image = LoadRawBits(path, 1, CommandLineSettings());
  ASSERT_TRUE(image);
  EXPECT_EQ(FreeImage_GetColorType(image.get()), FIC_MINISBLACK);
  // The dump's bytes count up from 0, so the top row is 0 1 2 and the bottom one 6 7 8. The tenth
  // byte has no place in a 3x3 image.
  for (unsigned row = 0; row < 3; ++row) {
    const BYTE* line = FreeImage_GetScanLine(image.get(), 2 - row);  // FreeImage stores bottom-up
    for (unsigned x = 0; x < 3; ++x) EXPECT_EQ(line[x], row * 3 + x);
  }
}

TEST(LoadRawBits, SixteenBitPaddedRowsAreBlackAndMasksAre565) {
  test::ScratchDir dir;
  const std::string path = dir / "short.raw";
  ASSERT_TRUE(test::WriteDump(path, 1000));  // 5 rows of 200 bytes
  Settings s = CommandLineSettings();
  s.RawImageWidth = s.RawImageHeight = 100;
  const Image image = LoadRawBits(path, 2, s);
  ASSERT_TRUE(image);
  // Five bits of red, six of green and five of blue, with red on top.
  EXPECT_EQ(FreeImage_GetRedMask(image.get()), 0xF800u);
  EXPECT_EQ(FreeImage_GetGreenMask(image.get()), 0x07E0u);
  EXPECT_EQ(FreeImage_GetBlueMask(image.get()), 0x001Fu);
  const BYTE* top = FreeImage_GetScanLine(image.get(), 99);
  for (unsigned i = 0; i < 200; ++i) EXPECT_EQ(top[i], i % 256);
  const BYTE zeros[200] = {};
  // The file's 1000 bytes fill rows 0 to 4. Each row below them must be zero across its full 200
  // bytes, not hold whatever the memory had before.
  for (unsigned row = 5; row < 100; ++row)
    EXPECT_EQ(std::memcmp(FreeImage_GetScanLine(image.get(), 99 - row), zeros, 200), 0) << "row " << row;
}

TEST(LoadRawBits, MissingFileAndFolderGiveNone) {
  test::ScratchDir dir;
  EXPECT_FALSE(LoadRawBits(dir / "missing.raw", 2, CommandLineSettings()));
  // Linux lets a folder be opened for reading and fails at the read, so a successful open alone
  // does not prove that there is a file.
  EXPECT_FALSE(LoadRawBits(dir.path(), 2, CommandLineSettings()));
}

}  // namespace
}  // namespace rv
