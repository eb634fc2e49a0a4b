/*
 * Writes small picture files into a scratch folder, loads them through LoadInputImage and checks
 * the size, depth or brightness of what comes back. RawLoadAs steers the path: 1 and 2 ask for a
 * headerless dump, the other codes go to the decoders. The later tests follow the fallbacks
 * between these paths, from a dump that yields nothing to a file that no decoder accepts. The
 * depth often shows which path was taken: 8 or 16 bits for a dump, 24 for a preview or display
 * rendering, 48 for a full decode.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/load/load.h"
#include "support/dng_writer.h"
#include "support/exif_probe.h"
#include "support/files.h"
#include "support/jpeg_fixture.h"

namespace rv {
namespace {

using test::CommandLineSettings;

// The first fields describe the file and the setting, the last three the image expected after it
// has been turned upright.
struct RawCase {
  const char* name;
  int32_t loadAs;
  bool withPreview;
  int orientation;
  unsigned width, height, bpp;
};

void PrintTo(const RawCase& c, std::ostream* os) { *os << c.name; }

class LoadInputDngTest : public ::testing::TestWithParam<RawCase> {};

// The fixture's CFA image is 64x48, its preview 160x120.
TEST_P(LoadInputDngTest, SizeAndDepthPerRawLoadAs) {
  const RawCase& c = GetParam();
  test::ScratchDir dir;
  const std::string path = dir / "fixture.dng";
  test::DngOptions options;
  options.withPreview = c.withPreview;
  options.orientation = c.orientation;
  ASSERT_TRUE(test::WriteDng(path, options));
  Settings s = CommandLineSettings();
  s.RawLoadAs = c.loadAs;
  const Image image = LoadInputImage(path, s);
  ASSERT_TRUE(image);
  EXPECT_EQ(image.Width(), c.width);
  EXPECT_EQ(image.Height(), c.height);
  EXPECT_EQ(image.Bpp(), c.bpp);
}

// Orientations 6 and 8 are quarter turns, so the sides swap: the 160x120 preview becomes 120x160.
// Half size halves each side first, so 64x48 gives 32x24, and 24x32 once turned.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadInputDngTest,
    ::testing::Values(
        RawCase{"AutoTakesThePreview", 0, true, 0, 160, 120, 24},
        RawCase{"AutoWithoutPreviewDecodes24Bit", 0, false, 0, 64, 48, 24},
        RawCase{"Display24", 3, true, 0, 64, 48, 24},
        RawCase{"HalfSize48", 4, true, 0, 32, 24, 48},
        RawCase{"Full48", 5, false, 0, 64, 48, 48},
        RawCase{"UnknownCodeIsFull48", 9, false, 0, 64, 48, 48},
        RawCase{"AutoPreviewOrientation6IsUpright", 0, true, 6, 120, 160, 24},
        RawCase{"AutoPreviewOrientation8IsUpright", 0, true, 8, 120, 160, 24},
        RawCase{"Display24Orientation6IsUpright", 3, true, 6, 48, 64, 24},
        RawCase{"HalfSizeOrientation8IsUpright", 4, false, 8, 24, 32, 48}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadInputImage, DecodedPixelsAreNotBlack) {
  test::ScratchDir dir;
  const std::string path = dir / "fixture.dng";
  ASSERT_TRUE(test::WriteDng(path, {}));
  Settings s = CommandLineSettings();
  s.RawLoadAs = 3;
  const Image image = LoadInputImage(path, s);
  ASSERT_TRUE(image);
  RGBQUAD pixel{};
  // FreeImage_GetPixelColor does not handle 48-bit images, hence the 24-bit rendering asked for
  // above.
  ASSERT_TRUE(FreeImage_GetPixelColor(image.get(), 40, 24, &pixel));
  EXPECT_GT(pixel.rgbRed + pixel.rgbGreen + pixel.rgbBlue, 100);
}

TEST(LoadInputImage, FourteenBitFixtureDecodes) {
  test::ScratchDir dir;
  const std::string path = dir / "fourteen.dng";
  test::DngOptions options;
  options.bits = 14;
  options.width = 80, options.height = 60;
  ASSERT_TRUE(test::WriteDng(path, options));
  Settings s = CommandLineSettings();
  s.RawLoadAs = 5;
  const Image image = LoadInputImage(path, s);
  ASSERT_TRUE(image);
  EXPECT_EQ(image.Width(), 80u);
  EXPECT_EQ(image.Height(), 60u);
  EXPECT_EQ(image.Bpp(), 48u);
  // A 48-bit pixel is three 16-bit channels, so the step of 60 counts whole pixels, and the sum
  // can reach 196605.
  const auto* pixel = reinterpret_cast<const FIRGB16*>(FreeImage_GetScanLine(image.get(), 30)) + 60;
  EXPECT_GT(pixel->red + pixel->green + pixel->blue, 3000);
}

TEST(LoadInputImage, JpegNamedAsRawLoadsUprightThroughTheJpegAttempt) {
  test::ScratchDir dir;
  const std::string path = dir / "photo.nef";
  // Stored as 64x48 with orientation 6, so the upright picture is 48x64. It stays at 24 bits even
  // for RawLoadAs 5, which would give 48 from a RAW decode.
  ASSERT_TRUE(test::WriteFileBytes(path, test::GradientJpeg(64, 48, {6, "Nikon", "D70s"})));
  for (int32_t loadAs : {0, 3, 4, 5}) {
    Settings s = CommandLineSettings();
    s.RawLoadAs = loadAs;
    const Image image = LoadInputImage(path, s);
    ASSERT_TRUE(image) << "RawLoadAs " << loadAs;
    EXPECT_EQ(image.Width(), 48u);
    EXPECT_EQ(image.Height(), 64u);
    EXPECT_EQ(image.Bpp(), 24u);
  }
}

TEST(LoadInputImage, FilesNoDecoderRecognisesFail) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteTextFile(dir / "notes.nef", "This is not a picture.\n"));
  ASSERT_TRUE(test::WriteTextFile(dir / "empty.cr2", ""));
  ASSERT_TRUE(test::WriteRandomBytes(dir / "noise.arw", 100000));
  ASSERT_TRUE(test::WriteDump(dir / "dump.raw", 2000000));
  const test::Bytes dng = test::BuildDng({});
  // The first 200 bytes of a real DNG: it begins as one but ends long before its picture.
  ASSERT_TRUE(test::WriteFileBytes(dir / "header.dng", test::Bytes(dng.begin(), dng.begin() + 200)));
  for (const char* name : {"notes.nef", "empty.cr2", "noise.arw", "dump.raw", "missing.nef", "header.dng", ""}) {
    // Codes 1 and 2 are left out because they ask for a dump, which takes bytes of any kind and
    // would make a picture of the noise.
    for (int32_t loadAs : {0, 3, 4, 5}) {
      Settings s = CommandLineSettings();
      s.RawLoadAs = loadAs;
      EXPECT_FALSE(LoadInputImage(dir / name, s)) << name << " RawLoadAs " << loadAs;
    }
  }
}

TEST(LoadInputImage, HeaderlessDumpOnlyWhenAsked) {
  test::ScratchDir dir;
  const std::string path = dir / "dump.raw";
  ASSERT_TRUE(test::WriteDump(path, 2000000));
  Settings s = CommandLineSettings();
  s.RawLoadAs = 2;
  const Image image = LoadInputImage(path, s);
  ASSERT_TRUE(image);
  // 2,000,000 bytes at 2 a pixel are 1,000,000 pixels, and with no size set the image is a square
  // of side 1000.
  EXPECT_EQ(image.Width(), 1000u);
  EXPECT_EQ(image.Bpp(), 16u);
  s.RawLoadAs = 1;
  EXPECT_EQ(LoadInputImage(path, s).Bpp(), 8u);
}

TEST(LoadInputImage, AskedDumpWinsOverARealRawFile) {
  test::ScratchDir dir;
  const std::string path = dir / "fixture.dng";
  ASSERT_TRUE(test::WriteDng(path, {}));
  Settings s = CommandLineSettings();
  s.RawLoadAs = 2;
  // 16 bits mean that the bytes were taken as a dump; decoding this file in full gives 48.
  EXPECT_EQ(LoadInputImage(path, s).Bpp(), 16u);
}

TEST(LoadInputImage, DumpThatYieldsNothingFallsBackToTheDecoders) {
  test::ScratchDir dir;
  const std::string path = dir / "fixture.dng";
  ASSERT_TRUE(test::WriteDng(path, {}));
  Settings s = CommandLineSettings();
  s.RawLoadAs = 2;
  s.RawHeaderSize = 1 << 30;  // beyond the file: the dump gives nothing, then RAW_DEFAULT decodes
  const Image image = LoadInputImage(path, s);
  ASSERT_TRUE(image);
  // The fixture's own size and the 48-bit depth show that the decoder made this image.
  EXPECT_EQ(image.Width(), 64u);
  EXPECT_EQ(image.Bpp(), 48u);
}

TEST(LoadInputImage, TruncatedDngStillGivesItsPreview) {
  test::ScratchDir dir;
  test::DngOptions options;
  options.withPreview = true;
  options.width = 640, options.height = 480;
  options.previewWidth = 640, options.previewHeight = 480;  // large enough for AUTO to keep
  test::Bytes dng = test::BuildDng(options);
  dng.resize(dng.size() / 2);  // the preview sits before the CFA data
  const std::string path = dir / "cut.dng";
  ASSERT_TRUE(test::WriteFileBytes(path, dng));
  // RawLoadAs is not set here, so the load runs with the command-line default.
  Settings s = CommandLineSettings();
  const Image preview = LoadInputImage(path, s);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview.Width(), 640u);
}

}  // namespace
}  // namespace rv
