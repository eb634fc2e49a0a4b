// The preview decoded from the bytes the preview search read is the picture FreeImage's RAW
// decoder makes of the file: the same pixels, turned the same way, with the same Exif and
// ICC profile.
#include "engine/load/preview_decode.h"

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <string>
#include <vector>

#include "engine/load/heard_load.h"
#include "support/conversion.h"
#include "support/dng_writer.h"
#include "support/files.h"
#include "support/same_bytes.h"

#ifndef RV_SAMPLES_DIR
#define RV_SAMPLES_DIR ""
#endif

namespace rv {
namespace {

// Copies the raw Exif block out of the tag, so the result no longer depends on the image. A
// missing block gives an empty vector, and two missing blocks therefore compare equal.
std::vector<uint8_t> ExifBlock(const Image& image) {
  FITAG* tag = nullptr;
  if (!FreeImage_GetMetadata(FIMD_EXIF_RAW, image.get(), "ExifRaw", &tag) || !tag) return {};
  const auto* bytes = static_cast<const uint8_t*>(FreeImage_GetTagValue(tag));
  return {bytes, bytes + FreeImage_GetTagLength(tag)};
}

// Copies the ICC bytes in the same way; no profile, a null pointer and a zero size all come back
// as empty.
std::vector<uint8_t> Profile(const Image& image) {
  const FIICCPROFILE* icc = FreeImage_GetICCProfile(image.get());
  if (!icc || !icc->data || icc->size == 0) return {};
  const auto* bytes = static_cast<const uint8_t*>(icc->data);
  return {bytes, bytes + icc->size};
}

// Decodes the preview by both routes and compares them. A failed ASSERT returns from this helper
// only, so the caller runs on after it.
void ExpectAsTheRawDecoderDecodes(const std::string& path, bool expectProfile) {
  const EmbeddedPreview preview = FindEmbeddedPreview(path, PreviewBytes::kAsDecoded);
  ASSERT_TRUE(preview.found && preview.jpeg) << path;
  ASSERT_FALSE(preview.bytes.empty()) << path;
  const Image direct = DecodePreviewHeard(path, preview);
  const Image decoder = DecodeRawHeard(path, RAW_PREVIEW, &preview.hazard);
  ASSERT_TRUE(direct && decoder) << path;
  EXPECT_TRUE(test::SameBytes(direct, decoder)) << path << ": " << direct.Width() << "x" << direct.Height()
                                                << " against " << decoder.Width() << "x" << decoder.Height();
  EXPECT_EQ(ExifBlock(direct), ExifBlock(decoder)) << path;
  // Needed beside the comparison above, which two empty blocks would pass.
  EXPECT_FALSE(ExifBlock(direct).empty()) << path;
  EXPECT_EQ(Profile(direct), Profile(decoder)) << path;
  // Ties the outcome to what the caller knows of the file, as equal profiles may both be empty.
  EXPECT_EQ(!Profile(direct).empty(), expectProfile) << path;
}

struct FixtureCase {
  const char* name;
  int orientation;
  bool previewExif;
  bool profile;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.name; }

class PreviewDecode : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(PreviewDecode, IsTheRawDecodersOwn) {
  const FixtureCase& c = GetParam();
  test::ScratchDir dir;
  test::DngOptions options;
  options.width = 320, options.height = 240;
  options.withPreview = true;
  // Differs from the RAW size in both sides and in proportion, so the picture's size shows which
  // one was decoded and whether it was turned.
  options.previewWidth = 160, options.previewHeight = 96;
  options.orientation = c.orientation;
  options.previewExif = c.previewExif;
  if (c.profile) options.iccProfile = test::Bytes(300, 0x5A);
  ASSERT_TRUE(test::WriteDng(dir / "a.dng", options));
  ExpectAsTheRawDecoderDecodes(dir / "a.dng", c.profile);
  if (c.orientation == 6) {
    // Turned upright by the Exif, its own or the one the decoder makes for it.
    const Image image = DecodePreviewHeard(dir / "a.dng", FindEmbeddedPreview(dir / "a.dng", PreviewBytes::kAsDecoded));
    // The stored 160 x 96 comes out as 96 x 160. Comparing the two routes alone would not notice
    // if neither turned the picture.
    EXPECT_EQ(image.Width(), 96u);
    EXPECT_EQ(image.Height(), 160u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PreviewDecode,
    ::testing::Values(FixtureCase{"ExifOfItsOwn", 6, true, false}, FixtureCase{"NoExifOfItsOwn", 6, false, false},
                      FixtureCase{"Upright", 0, true, false}, FixtureCase{"WithAProfile", 1, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewDecodeOnSamples, IsTheRawDecodersOwn) {
  int tried = 0;
  for (const char* sample : {"/usr/share/doc/rawtran/IMG_5952.CR2", "canon_eosd30.crw", "lg_g4_h815.dng",
                             "nikon_d1.nef", "kodak_dc50.kdc"}) {
    const std::string path = test::SamplePath(RV_SAMPLES_DIR, sample);
    if (!test::FileExists(path)) continue;
    const EmbeddedPreview preview = FindEmbeddedPreview(path, PreviewBytes::kAsDecoded);
    if (!preview.found || !preview.jpeg) continue;
    // Counted before the comparison, so a sample that fails still counts as tried.
    ++tried;
    // No fixed expectation per sample: the decoded image must carry a profile exactly when the
    // search found one.
    ExpectAsTheRawDecoderDecodes(path, !preview.profile.empty());
  }
  // With nothing compared, the test reports a skip instead of a pass.
  if (tried == 0) GTEST_SKIP() << "no RAW file with a JPEG preview on this machine";
}

}  // namespace
}  // namespace rv
