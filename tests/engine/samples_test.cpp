// Real camera files through the whole pipeline with default settings
// (RawLoadAs AUTO, JPEG output, automatic depth). Skipped where absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "engine/output.h"
#include "engine/pipeline.h"
#include "formats/format_tables.h"
#include "support/conversion.h"
#include "support/exif_probe.h"
#include "support/files.h"

#ifndef RV_SAMPLES_DIR
#define RV_SAMPLES_DIR ""
#endif

namespace rv {
namespace {

struct SampleCase {
  const char* path;  // relative to RV_SAMPLES_DIR unless absolute
  unsigned width, height;          // AUTO (RAW_PREVIEW)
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
  job.InputFile = input;
  if (!ConvertCurrentFile(s, job)) return {0, 0};
  const test::ImageInfo info = test::ReadImageInfo(job.OutputFile);
  EXPECT_EQ(info.format, FIF_JPEG);
  const int orientation = test::JpegOrientation(job.OutputFile);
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
        SampleCase{"kodak_dc50.kdc", 96, 64, 384, 256, "bitmap preview"},
        SampleCase{"lg_g4_h815.dng", 256, 144, 600, 338, "JPEG preview; linear DNG is not halved"},
        SampleCase{"misnamed_jpeg_nikon_d70s.nef", 2000, 3008, 2000, 3008, "a JPEG: the JPEG attempt"},
        SampleCase{"nikon_d1.nef", 160, 120, 1006, 662, "bitmap preview"},
        SampleCase{"sony_slta55_truncated.arw", 1616, 1080, 2464, 1640, "truncated, intact JPEG preview"},
        SampleCase{"/usr/share/doc/rawtran/IMG_5952.CR2", 1728, 1152, 1761, 1174, "JPEG preview, Orientation 1"}),
    [](const auto& info) { return test::SampleTestName(info.param.path); });

}  // namespace
}  // namespace rv
