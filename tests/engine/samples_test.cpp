// Real camera files through the whole pipeline with default settings
// (RawLoadAs AUTO, JPEG output, automatic depth). Skipped where absent.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/finish/output.h"
#include "engine/pipeline.h"
#include "engine/load/look/camera_look.h"
#include "engine/load/raw_render.h"
#include "formats/format_tables.h"
#include "support/conversion.h"
#include "support/exif_probe.h"
#include "support/files.h"
#include "support/run_process.h"
#include "support/sample_name.h"

#ifndef RV_SAMPLES_DIR
#define RV_SAMPLES_DIR ""
#endif

namespace rv {
namespace {

struct SampleCase {
  const char* path;  // relative to RV_SAMPLES_DIR unless absolute
  unsigned width, height;          // AUTO (the preview when large enough)
  unsigned halfWidth, halfHeight;  // 48HS (RAW_HALFSIZE)
  const char* how;                 // what the AUTO size comes from
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.path; }

class RealSample : public ::testing::TestWithParam<SampleCase> {};

// Converts the sample (copied to a scratch folder, as the samples' README asks)
// to JPEG; the saved file's size, or 0x0 when the conversion failed.
std::pair<unsigned, unsigned> ConvertSample(const std::string& source, int32_t rawLoadAs) {
  test::ScratchDir dir;
  const std::string input = dir / std::filesystem::path(source).filename().string();
  std::filesystem::copy_file(source, input);
  Settings s = test::CommandLineSettings();
  s.RawLoadAs = rawLoadAs;
  ConversionJob job;
  test::PrepareJpegJob(s, job, dir / "out/");
  const FileResult file = ConvertCurrentFile(s, job, TaskOf(job, input, ""));
  if (!file.outcome) return {0, 0};
  const test::ImageInfo info = test::ReadImageInfo(file.OutputFile);
  EXPECT_EQ(info.format, FIF_JPEG);
  const int orientation = test::JpegOrientation(file.OutputFile);
  EXPECT_TRUE(orientation == -1 || orientation == 1) << "Orientation " << orientation;
  return {info.width, info.height};
}

std::string SourceOf(const SampleCase& c) { return test::SamplePath(RV_SAMPLES_DIR, c.path); }

TEST_P(RealSample, ConvertsWithCommandLineSettings) {
  const SampleCase& c = GetParam();
  if (!test::FileExists(SourceOf(c))) GTEST_SKIP() << SourceOf(c) << " is not on this machine";
  EXPECT_EQ(ConvertSample(SourceOf(c), 0), std::make_pair(c.width, c.height)) << c.how;
}

TEST_P(RealSample, ConvertsAtHalfSize48) {
  const SampleCase& c = GetParam();
  if (!test::FileExists(SourceOf(c))) GTEST_SKIP() << SourceOf(c) << " is not on this machine";
  EXPECT_EQ(ConvertSample(SourceOf(c), 4), std::make_pair(c.halfWidth, c.halfHeight));
}

INSTANTIATE_TEST_SUITE_P(
    Samples, RealSample,
    ::testing::Values(
        SampleCase{"apple_quicktake100.qtk", 640, 480, 320, 240, "no preview: FreeImage decodes at 24 bits"},
        SampleCase{"canon_eosd30.crw", 1440, 960, 1088, 724, "JPEG preview"},
        SampleCase{"kodak_dc50.kdc", 768, 512, 384, 256, "96x64 bitmap preview: too small, decoded"},
        SampleCase{"lg_g4_h815.dng", 600, 338, 600, 338, "256x144 preview: too small, decoded; linear DNG is not halved"},
        SampleCase{"misnamed_jpeg_nikon_d70s.nef", 2000, 3008, 2000, 3008, "a JPEG: the JPEG attempt"},
        SampleCase{"nikon_d1.nef", 2012, 1324, 1006, 662, "160x120 bitmap preview: too small, decoded"},
        SampleCase{"sony_slta55_truncated.arw", 1616, 1080, 0, 0, "truncated: the intact preview converts, the cut RAW data fails"},
        SampleCase{"/usr/share/doc/rawtran/IMG_5952.CR2", 1728, 1152, 1761, 1174, "JPEG preview, Orientation 1"}),
    [](const auto& info) { return test::SampleTestName(info.param.path); });

// The 24-bit rendering against LibRaw's own tool with its default automatic
// brightness and the camera's white balance, on the same copy of the file. The
// truncated ARW is left out: its decode reads past the end of the file, so in a
// process that has run other decodes its missing rows are whatever memory held.
struct PeerCase {
  const char* path;
};

void PrintTo(const PeerCase& c, std::ostream* os) { *os << c.path; }

class BrightnessAgainstPeer : public ::testing::TestWithParam<PeerCase> {};

constexpr const char* kPeer = "/usr/bin/dcraw_emu";

bool ReadPpm(const std::string& path, unsigned& width, unsigned& height, std::vector<uint8_t>& rgb) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  unsigned maximum = 0;
  file >> magic >> width >> height >> maximum;
  file.get();
  if (magic != "P6" || maximum != 255) return false;
  rgb.resize(size_t{width} * height * 3);
  file.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(file);
}

TEST_P(BrightnessAgainstPeer, MeanLumaWithin3PercentAndRmseAtMost1Point5Percent) {
  const std::string source = SourceOf({GetParam().path, 0, 0, 0, 0, ""});
  if (!test::FileExists(source)) GTEST_SKIP() << source << " is not on this machine";
  if (!test::FileExists(kPeer)) GTEST_SKIP() << "dcraw_emu (libraw-bin) is not installed";
  test::ScratchDir dir;
  const std::string input = dir / std::filesystem::path(source).filename().string();
  std::filesystem::copy_file(source, input);
  ASSERT_EQ(test::RunProcess(kPeer, {"-w", "-Z", dir / "peer.ppm", input}).exitCode, 0);
  unsigned width = 0, height = 0;
  std::vector<uint8_t> peer;
  ASSERT_TRUE(ReadPpm(dir / "peer.ppm", width, height, peer));

  Settings s = test::CommandLineSettings();
  s.RawLook = kRawLookNeutral;  // the neutral rendering is the one that matches the peer
  const RawRendering ours = RenderRaw24(input, s);
  ASSERT_TRUE(ours.image);
  ASSERT_EQ(ours.image.Width(), width);
  ASSERT_EQ(ours.image.Height(), height);
  double lumaOurs = 0, lumaPeer = 0, squares = 0;
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* line = FreeImage_GetScanLine(ours.image.get(), height - 1 - y);  // bottom-up
    for (unsigned x = 0; x < width; ++x) {
      const uint8_t* p = &peer[(size_t{y} * width + x) * 3];
      const int o[3] = {line[3 * x + FI_RGBA_RED], line[3 * x + FI_RGBA_GREEN], line[3 * x + FI_RGBA_BLUE]};
      for (int c = 0; c < 3; ++c) squares += double(o[c] - p[c]) * (o[c] - p[c]);
      lumaOurs += 0.2126 * o[0] + 0.7152 * o[1] + 0.0722 * o[2];
      lumaPeer += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    }
  }
  const double pixels = double(width) * height;
  EXPECT_NEAR(lumaOurs / lumaPeer, 1.0, 0.03) << lumaOurs / pixels << " against " << lumaPeer / pixels;
  EXPECT_LE(std::sqrt(squares / (3 * pixels)) / 255, 0.015);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, BrightnessAgainstPeer,
    ::testing::Values(PeerCase{"apple_quicktake100.qtk"}, PeerCase{"canon_eosd30.crw"}, PeerCase{"kodak_dc50.kdc"},
                      PeerCase{"lg_g4_h815.dng"}, PeerCase{"nikon_d1.nef"},
                      PeerCase{"/usr/share/doc/rawtran/IMG_5952.CR2"}),
    test::SampleName());

}  // namespace
}  // namespace rv
