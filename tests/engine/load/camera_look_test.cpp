// The camera look on RAW files: where it cannot be had the neutral rendering stays, byte
// for byte, and the debug report says why.
#include "engine/load/look/camera_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/load/decoder_messages.h"
#include "engine/load/heard_load.h"
#include "engine/load/preview.h"
#include "engine/load/raw_render.h"
#include "support/exif_probe.h"
#include "support/dng_writer.h"
#include "support/files.h"
#include "support/same_bytes.h"

namespace rv {
namespace {

// The neutral rendering as it was before the look: the white point and the curve.
Image NeutralOf(const std::string& path) {
  const Image linear(FreeImage_Load(FIF_RAW, path.c_str(), RAW_DEFAULT));
  auto curve = std::make_unique<DisplayCurve>();
  BuildDisplayCurve(AutoWhiteLevel(linear.get()), *curve);
  return MapToDisplay(linear.get(), *curve);
}

// A DNG whose preview JPEG has its scan cut by an end-of-image marker.
bool WriteDngWithBrokenPreview(const std::string& path) {
  test::DngOptions options;
  options.withPreview = true;
  test::Bytes bytes = test::BuildDng(options);
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) {  // start of scan
      const size_t cut = i + 40;
      if (cut + 2 > bytes.size()) return false;
      bytes[cut] = 0xFF, bytes[cut + 1] = 0xD9;
      return test::WriteFileBytes(path, bytes);
    }
  return false;
}

struct FallbackCase {
  const char* name;
  int32_t rawLoadAs;
  bool preview, broken;
  const char* loaded;
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class CameraLookFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(CameraLookFallback, KeepsTheNeutralRenderingAndSaysWhy) {
  const FallbackCase& c = GetParam();
  test::ScratchDir dir;
  const std::string path = dir / "scene.dng";
  test::DngOptions options;
  options.withPreview = c.preview;
  ASSERT_TRUE(c.broken ? WriteDngWithBrokenPreview(path) : test::WriteDng(path, options));
  Settings s = test::CommandLineSettings();
  s.RawLoadAs = c.rawLoadAs;
  Image image;
  std::string loaded;
  // Through the load that listens to the decoders: a broken preview costs the look, not the file.
  ASSERT_TRUE(LoadHeard(path, s, image, &loaded)) << loaded;
  EXPECT_EQ(loaded, c.loaded);
  if (c.rawLoadAs == 3) {
    EXPECT_TRUE(test::SameBytes(image, NeutralOf(path)));
  } else {
    const Image own(FreeImage_Load(FIF_RAW, path.c_str(), RAW_DEFAULT));
    EXPECT_TRUE(test::SameBytes(image, own));
    EXPECT_FALSE(HasCameraLook(image.get()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraLookFallback,
    ::testing::Values(
        FallbackCase{"NoPreview", 3, false, false,
                     "RAW decode 64x48, white point 1.00, RAW look: neutral (no embedded preview)"},
        FallbackCase{"AnotherPicture", 3, true, false,
                     "RAW decode 64x48, white point 1.00, RAW look: neutral (the preview does not match the picture)"},
        FallbackCase{"BrokenPreview", 3, false, true,
                     "RAW decode 64x48, white point 1.00, RAW look: neutral (the embedded preview cannot be read)"},
        FallbackCase{"NoPreviewAt48", 5, false, false, "RAW decode 64x48, RAW look: neutral (no embedded preview)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraLook, NeutralIsTheRenderingBeforeTheLookByteForByte) {
  test::ScratchDir dir;
  test::DngOptions options;
  options.withPreview = true;
  ASSERT_TRUE(test::WriteDng(dir / "scene.dng", options));
  Settings s = test::CommandLineSettings();
  s.RawLook = kRawLookNeutral;
  s.RawLoadAs = 3;
  std::string loaded;
  EXPECT_TRUE(test::SameBytes(LoadRawPicture(dir / "scene.dng", s, &loaded), NeutralOf(dir / "scene.dng")));
  EXPECT_EQ(loaded, "RAW decode 64x48, white point 1.00");
  s.RawLoadAs = 5;
  loaded.clear();
  const Image own(FreeImage_Load(FIF_RAW, (dir / "scene.dng").c_str(), RAW_DEFAULT));
  EXPECT_TRUE(test::SameBytes(LoadRawPicture(dir / "scene.dng", s, &loaded), own));
  EXPECT_EQ(loaded, "");
}

}  // namespace
}  // namespace rv
