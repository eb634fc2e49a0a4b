// Which preview AUTO keeps, and what the RAW load reports.
#include "engine/load/preview.h"

#include <gtest/gtest.h>
#include <libraw/libraw_version.h>

#include <string>

#include "engine/load/heard_load.h"
#include "engine/load/load.h"
#include "engine/load/look/camera_look.h"
#include "support/dng_writer.h"
#include "support/exif_probe.h"
#include "support/files.h"

namespace rv {
namespace {

// A raw of 0 stands for an unknown RAW size, and a minSize of zero or below takes a preview of
// whatever size.
struct SizeRule {
  unsigned preview, raw;
  int32_t minSize;
  bool takes;
};

TEST(TakesPreview, LongerSideAgainstTheMinimumOrTheRawsOwnSize) {
  // Two ways to pass: reach the minimum, or be as large as the RAW itself. So 640 of 640 is taken
  // although it is under 1024, while 639 of 640 fails both tests. With raw 0 only the minimum
  // counts: 500 is refused although it is larger than 0.
  const SizeRule rules[] = {
      {1728, 3522, 1024, true},   {1023, 3522, 1024, false}, {1024, 3522, 1024, true},
      {160, 2012, 1024, false},   {640, 640, 1024, true},    {639, 640, 1024, false},
      {96, 768, 0, true},         {1, 5000, 0, true},        {96, 768, -5, true},
      {2000, 0, 1024, true},      {500, 0, 1024, false},     {4000, 6000, 4096, false},
  };
  for (const SizeRule& r : rules)
    EXPECT_EQ(TakesPreview(r.preview, r.raw, r.minSize), r.takes) << r.preview << " " << r.raw << " " << r.minSize;
}

struct AutoCase {
  const char* name;
  unsigned previewWidth, previewHeight;  // 0: no preview
  int32_t minSize;
  unsigned width, height;  // of the loaded image
  const char* loaded;      // the start of the debug text
};

// gtest calls this to name the parameter in its messages; without it the struct would be printed
// as raw bytes.
void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.name; }

class AutoPreviewTest : public ::testing::TestWithParam<AutoCase> {};

// The CFA image is 640x480, so the decode and the preview differ in size.
TEST_P(AutoPreviewTest, KeepsOnlyALargeEnoughPreview) {
  const AutoCase& c = GetParam();
  test::ScratchDir dir;
  test::DngOptions options;
  options.width = 640, options.height = 480;
  // A width of 0 in the case leaves the preview out of the file altogether.
  options.withPreview = c.previewWidth != 0;
  options.previewWidth = c.previewWidth, options.previewHeight = c.previewHeight;
  ASSERT_TRUE(test::WriteDng(dir / "a.dng", options));
  Settings s = test::CommandLineSettings();
  s.PreviewMinSize = c.minSize;
  std::string loaded;
  const Image image = LoadInputImage(dir / "a.dng", s, &loaded);
  ASSERT_TRUE(image);
  EXPECT_EQ(image.Width(), c.width);
  EXPECT_EQ(image.Height(), c.height);
  EXPECT_EQ(image.Bpp(), 24u);
  // rfind with position 0 matches at the very start only, so this is a prefix test. The white
  // point figure after "white point " depends on the decode and is left open here.
  EXPECT_EQ(loaded.rfind(c.loaded, 0), 0u) << loaded;
}

// The 320x240 case passes by the minimum of 300 alone, being smaller than the RAW; the 640x480
// case passes by the RAW's size alone, being under 1024.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoPreviewTest,
    ::testing::Values(
        AutoCase{"SmallPreviewIsDecodedInstead", 160, 120, 1024, 640, 480, "RAW decode 640x480, white point "},
        AutoCase{"PreviewAsLargeAsTheRawIsKept", 640, 480, 1024, 640, 480, "embedded preview 640x480"},
        AutoCase{"PreviewAboveTheMinimumIsKept", 320, 240, 300, 320, 240, "embedded preview 320x240"},
        AutoCase{"ZeroKeepsAnyPreview", 160, 120, 0, 160, 120, "embedded preview 160x120"},
        AutoCase{"NoPreviewDecodes", 0, 0, 0, 640, 480, "RAW decode 640x480, white point "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadRawPicture, Decode24ReportsItsWhitePointAndTheOtherModesNothing) {
  test::ScratchDir dir;
  test::DngOptions options;
  options.withPreview = true;
  options.ramp = false;
  // Red is the brightest channel, so its 0.4 is what the text must report as "0.40".
  options.red = 0.4, options.green = 0.3, options.blue = 0.2;  // below LibRaw's own level adjustment
  ASSERT_TRUE(test::WriteDng(dir / "a.dng", options));
  Settings s = test::CommandLineSettings();
  s.RawLoadAs = 3;
  s.RawLook = kRawLookNeutral;  // the look's own words: camera_look_test.cpp
  std::string loaded;
  ASSERT_TRUE(LoadRawPicture(dir / "a.dng", s, &loaded));
  EXPECT_EQ(loaded, "RAW decode 64x48, white point 0.40");
  for (int32_t mode : {4, 5}) {
    s.RawLoadAs = mode;
    // Emptied so that the check for "" speaks of this load and not of the text the previous one
    // left behind.
    loaded.clear();
    const Image image = LoadRawPicture(dir / "a.dng", s, &loaded);
    ASSERT_TRUE(image);
    EXPECT_EQ(image.Bpp(), 48u);
    EXPECT_EQ(loaded, "");
  }
}

TEST(FindEmbeddedPreview, SizeKindAndTheRawsOrientation) {
  test::ScratchDir dir;
  test::DngOptions options;
  options.withPreview = true;
  options.previewWidth = 200, options.previewHeight = 150;
  options.orientation = 8;
  ASSERT_TRUE(test::WriteDng(dir / "a.dng", options));
  const EmbeddedPreview preview = FindEmbeddedPreview(dir / "a.dng", PreviewBytes::kStored);
  EXPECT_TRUE(preview.found);
  EXPECT_TRUE(preview.jpeg);
  EXPECT_EQ(preview.width, 200u);
  EXPECT_EQ(preview.height, 150u);
  EXPECT_EQ(preview.orientation, 8);
  EXPECT_EQ(preview.rawLongerSide, 64u);
  ASSERT_GT(preview.bytes.size(), 2u);
  EXPECT_EQ(preview.bytes[0], 0xFF);
  EXPECT_EQ(preview.bytes[1], 0xD8);

  ASSERT_TRUE(test::WriteDng(dir / "b.dng", {}));
  const EmbeddedPreview none = FindEmbeddedPreview(dir / "b.dng");
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.rawLongerSide, 64u);
  ASSERT_TRUE(test::WriteTextFile(dir / "c.nef", "not a picture"));
  const EmbeddedPreview notRaw = FindEmbeddedPreview(dir / "c.nef");
  EXPECT_FALSE(notRaw.found);
  EXPECT_EQ(notRaw.rawLongerSide, 0u);
}

// Damaged bitmap previews the decoder library's thumbnail reader (LibRaw before 0.21) wrote
// past its buffer for: a planar one whose stated length is more than its width times its
// height, read at that length for each colour; one in strips whose lengths sum to its size
// with a negative one among them, each strip read up to the whole size. Neither may write
// past a buffer, here (the sanitizers and valgrind see it) nor in the decoder's own load.
TEST(FindEmbeddedPreview, DamagedBitmapsAreReadNoFurtherThanTheirBuffers) {
  struct Case {
    const char* name;
    uint16_t compression;
    std::vector<uint32_t> strips;
    bool found;
    const char* reason;  // of the load; "" when it converts
  };
#if LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
  // This library reads such strips itself, leaving the negative one out; the file's layout
  // then shows a strip that points past its end.
  const Case strips{"strips.dng", 1, {600, 600, 0xFFFFFE50u}, true, "the file is cut short"};
#else
  const Case strips{"strips.dng", 1, {600, 600, 0xFFFFFE50u}, false,
                    "the file is damaged (its embedded preview is broken)"};
#endif
  const Case cases[] = {
      {"planar.dng", 0, {}, true, ""},  // read as 16 x 16 a colour
      strips,                           // 600 + 600 - 432 = 768
  };
  test::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::DngOptions options;
    options.withPreview = true;
    options.previewWidth = 16, options.previewHeight = 16;
    options.previewCompression = c.compression;  // the JPEG's bytes standing in for the samples
    options.previewStripLengths = c.strips;
    ASSERT_TRUE(test::WriteDng(dir / c.name, options));
    const EmbeddedPreview preview = FindEmbeddedPreview(dir / c.name, PreviewBytes::kStored);
    EXPECT_EQ(preview.rawLongerSide, 64u);
    EXPECT_EQ(preview.found, c.found);
    if (c.found) EXPECT_EQ(preview.bytes.size(), 3u * 16 * 16);
    // The decoder's own load, which unpacks the thumbnail too: it decodes the whole RAW data,
    // or fails the file as damaged where the thumbnail or the layout is broken.
    Settings s;
    ResetSettings(s, true);
    s.RawLoadAs = kRawLoadAs24;
    Image image;
    const FileOutcome outcome = LoadHeard(dir / c.name, s, image);
    EXPECT_EQ(outcome.reason, c.reason);
  }
}

}  // namespace
}  // namespace rv
