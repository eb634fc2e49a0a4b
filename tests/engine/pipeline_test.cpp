/*
 * Runs single files through ConvertCurrentFile and checks both the returned FileResult and what is
 * left on disk. The fixture prepares a JPEG job in a scratch folder; a test adjusts the settings,
 * job or subfolder, writes an input and calls Convert, which replaces the stored result each time.
 * Successful runs are checked for size, depth, orientation and tags by reading the saved file
 * back. Failing runs are checked for what they must not leave behind: partial output, temporaries
 * or new folders.
 */
#include "engine/pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/finish/output.h"
#include "formats/format_tables.h"
#include "support/conversion.h"
#include "support/dng_writer.h"
#include "support/exif_probe.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/jpeg_fixture.h"

namespace rv {
namespace {

// Lists folders as well as files, so "a/b/x.jpg" gives "a", "a/b" and "a/b/x.jpg", and an empty
// result means nothing at all was created. Sorted because directory order is unspecified.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(std::filesystem::relative(entry.path(), folder));
  std::sort(names.begin(), names.end());
  return names;
}

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PrepareJpegJob(s_, job_, out_);
  }
  // Settings, job and subFolder_ are read at the time of the call, so tests change them beforehand
  // and may convert again with new values.
  bool Convert(const std::string& input) {
    file_ = ConvertCurrentFile(s_, job_, TaskOf(job_, input, subFolder_));
    return file_.outcome.Converted();
  }
  std::string Dng(const test::DngOptions& options, const std::string& name = "fixture.dng") {
    // EXPECT, not ASSERT: a function that returns a value cannot use ASSERT. A failed write is
    // recorded and the path is still returned.
    EXPECT_TRUE(test::WriteDng(dir_ / name, options));
    return dir_ / name;
  }

  test::ScratchDir dir_;
  // Built from dir_, so it must stay declared after it; members are initialised in declaration
  // order.
  const std::string out_ = dir_ / "out/";
  Settings s_ = test::CommandLineSettings();
  ConversionJob job_;
  std::string subFolder_;
  FileResult file_;
};

// One input variant and its expected result. Width and height are those after turning, while
// sourceBpp is the depth as loaded, which may exceed the 24 bits of the saved JPEG.
struct EndToEndCase {
  const char* name;
  int32_t loadAs;
  bool withPreview;
  int orientation;
  unsigned width, height;  // of the saved JPEG
  int32_t sourceBpp;
  int savedOrientation;    // -1: no tag
};

void PrintTo(const EndToEndCase& c, std::ostream* os) { *os << c.name; }

class PipelineEndToEnd : public PipelineTest, public ::testing::WithParamInterface<EndToEndCase> {};

TEST_P(PipelineEndToEnd, DngBecomesAnUprightJpeg) {
  const EndToEndCase& c = GetParam();
  test::DngOptions options;
  options.withPreview = c.withPreview;
  options.orientation = c.orientation;
  s_.RawLoadAs = c.loadAs;
  ASSERT_TRUE(Convert(Dng(options)));

  EXPECT_EQ(file_.OutputFile, out_ + "fixture.jpg");
  EXPECT_EQ(file_.SourceBpp, c.sourceBpp);
  EXPECT_EQ(file_.ResultWidth, static_cast<int32_t>(c.width));
  EXPECT_EQ(file_.ResultHeight, static_cast<int32_t>(c.height));
  EXPECT_EQ(file_.FrameNumber, 1);
  const test::ImageInfo info = test::ReadImageInfo(file_.OutputFile);
  EXPECT_EQ(info.format, FIF_JPEG);
  EXPECT_EQ(info.width, c.width);
  EXPECT_EQ(info.height, c.height);
  EXPECT_EQ(info.bpp, 24u);
  EXPECT_EQ(test::JpegOrientation(file_.OutputFile), c.savedOrientation);
  if (c.withPreview) {  // FreeImage takes the Exif tags from the preview JPEG
    EXPECT_EQ(test::JpegExifText(file_.OutputFile, "Make"), "Rawvelin");
    EXPECT_EQ(test::JpegExifText(file_.OutputFile, "Model"), "Fixture DNG");
  }
  // The exact listing also shows that no temporary file stays beside the result.
  EXPECT_EQ(Names(out_), std::vector<std::string>{"fixture.jpg"});
}

// Orientations 6 and 8 are quarter turns, so the sides swap: the 160x120 preview is saved as
// 120x160, a full decode as 48x64 and a half-size one as 24x32. A turned picture carries tag 1, so
// viewers do not turn it again; an input without orientation gets no tag.
INSTANTIATE_TEST_SUITE_P(
    Cases, PipelineEndToEnd,
    ::testing::Values(
        EndToEndCase{"AutoPreview", 0, true, 0, 160, 120, 24, -1},
        EndToEndCase{"AutoPreviewOrientation6", 0, true, 6, 120, 160, 24, 1},
        EndToEndCase{"AutoPreviewOrientation8", 0, true, 8, 120, 160, 24, 1},
        EndToEndCase{"AutoWithoutPreview", 0, false, 6, 48, 64, 24, 1},  // the RAW's own tag, made 1
        EndToEndCase{"Display24Orientation6", 3, true, 6, 48, 64, 24, 1},
        EndToEndCase{"HalfSizeOrientation8", 4, true, 8, 24, 32, 48, 1},
        EndToEndCase{"Full48Orientation6", 5, true, 6, 48, 64, 48, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipelineTest, RotatedJpegNamedNefIsSavedUprightWithItsTags) {
  const std::string input = dir_ / "photo.nef";
  // The content is a JPEG despite the .nef name, stored 64x48 with orientation 6, hence 48x64 once
  // upright.
  ASSERT_TRUE(test::WriteFileBytes(input, test::GradientJpeg(64, 48, {6, "Nikon", "D70s"})));
  ASSERT_TRUE(Convert(input));
  const test::ImageInfo info = test::ReadImageInfo(out_ + "photo.jpg");
  EXPECT_EQ(info.width, 48u);
  EXPECT_EQ(info.height, 64u);
  EXPECT_EQ(test::JpegOrientation(out_ + "photo.jpg"), 1);
  EXPECT_EQ(test::JpegExifText(out_ + "photo.jpg", "Make"), "Nikon");
  EXPECT_EQ(test::JpegExifText(out_ + "photo.jpg", "Model"), "D70s");
}

TEST_F(PipelineTest, ReferenceSizeIsTakenAfterRotationAndResize) {
  // The order shows in the result: halving the turned 120x160 gives 60x80, whereas percentages
  // taken from the unturned 160x120 would give 80x60.
  s_.DoImageRotation = 1, s_.ImageRotation = 90;
  s_.DoImageResize = 1, s_.ImageWidth = 50, s_.ImageHeight = 50;
  s_.ImageWidthUnit = s_.ImageHeightUnit = 1;  // percent
  s_.KeepAspectRatio = 0;
  test::DngOptions options;
  options.withPreview = true;  // 160x120, turned to 120x160, halved
  ASSERT_TRUE(Convert(Dng(options)));
  EXPECT_EQ(file_.ResultWidth, 60);
  EXPECT_EQ(file_.ResultHeight, 80);
  EXPECT_EQ(test::ReadImageInfo(file_.OutputFile).width, 60u);
}

TEST_F(PipelineTest, UnreadableInputFailsWithoutWritingAnything) {
  ASSERT_TRUE(test::WriteTextFile(dir_ / "notes.nef", "not a picture"));
  EXPECT_FALSE(Convert(dir_ / "notes.nef"));
  // The name stays empty when loading fails, unlike a failed save, where it is already set.
  EXPECT_EQ(file_.OutputFile, "");
  EXPECT_FALSE(Convert(dir_ / "missing.nef"));
  EXPECT_EQ(file_.OutputFile, "");
  EXPECT_TRUE(Names(out_).empty());
}

TEST_F(PipelineTest, FailedSaveLeavesTheExistingOutputAndNoTemporary) {
  // A short known content makes any truncation or overwriting of the earlier file visible.
  ASSERT_TRUE(test::WriteTextFile(out_ + "fixture.jpg", "old"));
  s_.RawLoadAs = 5;                    // 48-bit
  job_.OutputBpp = 48, job_.AutoBpp = 0;  // kept at 48 bits, which the JPEG writer refuses
  EXPECT_FALSE(Convert(Dng({})));
  EXPECT_EQ(file_.OutputFile, out_ + "fixture.jpg");
  EXPECT_EQ(test::ReadFileBytes(out_ + "fixture.jpg"), (test::Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Names(out_), std::vector<std::string>{"fixture.jpg"});
}

// The save's failure line carries the system's words.
TEST_F(PipelineTest, AFailedSaveSaysWhyInTheSystemsWords) {
  test::DngOptions withPreview;
  withPreview.withPreview = true;
  const std::string input = Dng(withPreview);
  for (const bool previewCopy : {false, true}) {
    s_.PreviewCopy = previewCopy;
    {
      // The inner braces end the limit's life right after the conversion, before the results are
      // examined. At 1024 bytes neither an encoded picture nor a copied preview fits, so both ways
      // of writing meet the same error.
      const test::FileSizeLimit limit(1024);
      EXPECT_FALSE(Convert(input));
    }
    EXPECT_EQ(file_.outcome.reason, "the output file could not be written (File too large)") << previewCopy;
    // Comparing with the flag checks both passes: the copy is reported when asked for and not
    // otherwise.
    EXPECT_EQ(file_.outcome.loaded == "preview copied", previewCopy);
    EXPECT_TRUE(Names(out_).empty());
  }
  job_.OutputFolder = dir_ / "missing/";
  EXPECT_FALSE(Convert(input));
  EXPECT_EQ(file_.outcome.reason, "the output file could not be written (No such file or directory)");
}

TEST_F(PipelineTest, StepWithoutImageMakesTheFileFail) {
  job_.OutputBpp = 12, job_.AutoBpp = 0;  // no such depth: the bit-depth step gives no image
  EXPECT_FALSE(Convert(Dng({})));
  EXPECT_TRUE(Names(out_).empty());
}

TEST_F(PipelineTest, UnwritableOrMissingOutputFolderFails) {
  const std::string input = Dng({});
  // Ordinary files cannot be created in /proc even by root, so this case does not depend on who
  // runs the tests.
  job_.OutputFolder = "/proc/";
  EXPECT_FALSE(Convert(input));
  job_.OutputFolder = dir_ / "missing/";
  // A wanted subfolder must not cause the missing output folder above it to be created, which the
  // last check confirms.
  subFolder_ = "a/";
  EXPECT_FALSE(Convert(input));
  EXPECT_FALSE(test::FileExists(dir_ / "missing"));
}

TEST_F(PipelineTest, KeptSubFolderIsCreated) {
  const std::string input = Dng({});
  subFolder_ = "a/b/";
  ASSERT_TRUE(Convert(input));
  EXPECT_EQ(file_.OutputFile, out_ + "a/b/fixture.jpg");
  EXPECT_EQ(test::ReadImageInfo(file_.OutputFile).format, FIF_JPEG);

  // subFolder_ still holds "a/b/", so the setting alone sends the second result to the top of the
  // output folder.
  s_.KeepSubfolders = 0;
  ASSERT_TRUE(Convert(input));
  EXPECT_EQ(file_.OutputFile, out_ + "fixture.jpg");
  EXPECT_TRUE(test::FileExists(out_ + "fixture.jpg"));
}

TEST_F(PipelineTest, GreyDumpStaysEightBits) {
  // At one byte a pixel, 10000 bytes make a 100x100 grey picture, which explains the width checked
  // below. The depth must be 8 both as loaded and in the saved JPEG.
  ASSERT_TRUE(test::WriteDump(dir_ / "dump.raw", 10000));
  s_.RawLoadAs = 1;
  ASSERT_TRUE(Convert(dir_ / "dump.raw"));
  EXPECT_EQ(file_.SourceBpp, 8);
  const test::ImageInfo info = test::ReadImageInfo(out_ + "dump.jpg");
  EXPECT_EQ(info.width, 100u);
  EXPECT_EQ(info.bpp, 8u);
}

}  // namespace
}  // namespace rv
