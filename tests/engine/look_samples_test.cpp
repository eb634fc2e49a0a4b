// The camera look on real camera files: how near it comes to each file's own preview, that
// it keeps the decode's detail, and that NEUTRAL stays the rendering it was. Skipped where
// the files are absent.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/load/look/camera_look.h"
#include "engine/load/preview.h"
#include "engine/load/raw_render.h"
#include "support/conversion.h"
#include "support/exif_probe.h"
#include "support/files.h"
#include "support/look_measure.h"
#include "support/sample_name.h"
#include "support/same_bytes.h"

#ifndef RV_SAMPLES_DIR
#define RV_SAMPLES_DIR ""
#endif

namespace rv {
namespace {

// Bounds for one file, both in the unit of LookDistances::placed. In each case listed below
// cameraAtMost is under neutralAtLeast, so a pass proves that the look moved nearer to the
// preview; nikon_d1.nef has the narrowest gap, 5.0 against 4.5.
struct LookCase {
  const char* path;      // relative to RV_SAMPLES_DIR unless absolute
  double neutralAtLeast; // the neutral rendering's distance, placed, at the preview's size
  double cameraAtMost;   // the camera look's
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.path; }

class CameraLookOnSamples : public ::testing::TestWithParam<LookCase> {};

TEST_P(CameraLookOnSamples, ComesNearThePreviewAndKeepsTheDetail) {
  const LookCase& c = GetParam();
  const std::string source = test::SamplePath(RV_SAMPLES_DIR, c.path);
  if (!test::FileExists(source)) GTEST_SKIP() << source << " is not on this machine";
  test::ScratchDir dir;
  const std::string path = dir / std::filesystem::path(source).filename().string();
  std::filesystem::copy_file(source, path);

  Settings s = test::CommandLineSettings();
  s.RawLook = kRawLookNeutral;
  const RawRendering neutral = RenderRaw24(path, s);
  std::string note;
  s.RawLook = kRawLookCamera;
  // The callback gets the linear decode and its white level before display mapping, and `note` is
  // captured by reference so that the outcome can be checked after the render.
  const RawRendering camera = RenderRaw24(path, s, [&](FIBITMAP* linear, uint32_t white) {
    return CameraLookFor(path, linear, white, note);
  });
  ASSERT_TRUE(neutral.image && camera.image);
  // Searching backwards from position 0 can match at index 0 alone, so this is a "starts with"
  // test.
  EXPECT_EQ(note.rfind("RAW look: camera (", 0), 0u) << note;

  // NEUTRAL is the white point and curve alone, byte for byte.
  const Image linear(FreeImage_Load(FIF_RAW, path.c_str(), RAW_DEFAULT));
  // The expected neutral picture is rebuilt here from a separate FreeImage decode: white level,
  // curve, then mapping. A look step leaking into the neutral path would break the equality.
  auto curve = std::make_unique<DisplayCurve>();
  BuildDisplayCurve(AutoWhiteLevel(linear.get()), *curve);
  EXPECT_TRUE(test::SameBytes(neutral.image, MapToDisplay(linear.get(), *curve)));

  const look::Rgb8Picture preview = ReadLookPreview(path, note);
  // This stops the test because the distances below need a preview to measure against; `note` is
  // reused for the message.
  ASSERT_GT(preview.width, 0u) << note;
  const test::LookDistances before = test::MeasureLook(neutral.image.get(), preview);
  const test::LookDistances after = test::MeasureLook(camera.image.get(), preview);
  EXPECT_GE(before.placed, c.neutralAtLeast);
  // A negative distance would slip under the upper bound in the next check, so it is ruled out
  // first.
  EXPECT_GE(after.placed, 0.0);
  EXPECT_LE(after.placed, c.cameraAtMost) << "whole frames " << after.frame;
  EXPECT_GE(test::DetailCorrelation(camera.image.get(), neutral.image.get()), 0.85);
}

TEST(CameraLookOnSample, FortyEightBitsKeepSixteenBitsOfTheLook) {
  const std::string source = test::SamplePath(RV_SAMPLES_DIR, "lg_g4_h815.dng");
  if (!test::FileExists(source)) GTEST_SKIP() << source << " is not on this machine";
  test::ScratchDir dir;
  const std::string path = dir / "lg_g4_h815.dng";
  std::filesystem::copy_file(source, path);
  Settings s = test::CommandLineSettings();
  s.RawLoadAs = kRawLoadAs48;
  std::string loaded;
  const Image image = LoadRawPicture(path, s, &loaded);
  ASSERT_TRUE(image);
  EXPECT_EQ(image.Bpp(), 48u);
  EXPECT_TRUE(HasCameraLook(image.get()));
  EXPECT_NE(loaded.find("RAW look: camera ("), std::string::npos) << loaded;
  std::set<uint16_t> levels;
  std::set<uint8_t> coarse;
  for (unsigned y = 0; y < image.Height(); ++y) {
    const auto* px = reinterpret_cast<const FIRGB16*>(FreeImage_GetScanLine(image.get(), static_cast<int>(y)));
    // Each green value is stored whole and as its high byte, so the two set sizes tell how many
    // fine levels share a coarse one.
    for (unsigned x = 0; x < image.Width(); ++x) levels.insert(px[x].green), coarse.insert(px[x].green >> 8);
  }
  // Eight-bit data widened to 16 bits would give one level for each high byte. With 200 high bytes
  // present, more than 1600 distinct levels are required.
  EXPECT_GT(levels.size(), 8 * coarse.size());
}

INSTANTIATE_TEST_SUITE_P(
    Samples, CameraLookOnSamples,
    ::testing::Values(LookCase{"/usr/share/doc/rawtran/IMG_5952.CR2", 13.0, 3.0},
                      LookCase{"canon_eosd30.crw", 18.0, 3.0},
                      LookCase{"lg_g4_h815.dng", 17.0, 3.0},
                      LookCase{"nikon_d1.nef", 5.0, 4.5},
                      LookCase{"kodak_dc50.kdc", 16.0, 6.2}),
    test::SampleName());

}  // namespace
}  // namespace rv
