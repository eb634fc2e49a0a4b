// The embedded JPEG written as stored: upright, never damaged, never when a step would change it.
#include "engine/finish/preview_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/exiv2.h"
#include "engine/finish/claim.h"
#include "engine/finish/output.h"
#include "engine/pipeline.h"
#include "formats/format_tables.h"
#include "support/dng_writer.h"
#include "support/exif_probe.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/jpeg_fixture.h"

namespace rv {
namespace {

// The entropy-coded data: everything from the first start-of-scan marker on.
test::Bytes ScanData(const test::Bytes& jpeg) {
  for (size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return test::Bytes(jpeg.begin() + i, jpeg.end());
  return {};
}

Image Decode(const test::Bytes& jpeg, int flags = 0) {
  FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(jpeg.data()), static_cast<DWORD>(jpeg.size()));
  Image image(FreeImage_LoadFromMemory(FIF_JPEG, memory, flags));
  FreeImage_CloseMemory(memory);
  return image;
}

// Mean absolute difference of two 24-bit images of one size; 255 when they differ in size.
double MeanDifference(const Image& a, const Image& b) {
  if (!a || !b || a.Width() != b.Width() || a.Height() != b.Height()) return 255;
  double sum = 0;
  for (unsigned y = 0; y < a.Height(); ++y) {
    const BYTE* p = FreeImage_GetScanLine(a.get(), y);
    const BYTE* q = FreeImage_GetScanLine(b.get(), y);
    for (unsigned i = 0; i < 3 * a.Width(); ++i) sum += std::abs(p[i] - q[i]);
  }
  return sum / (3.0 * a.Width() * a.Height());
}

struct TurnCase {
  const char* name;
  int orientation;
  unsigned width, height;  // stored
  bool turned;             // false: stored pixels with the orientation tag
  double degrees;          // FreeImage_Rotate angle (counter-clockwise) that makes the stored image upright
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class MakeUprightJpegTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(MakeUprightJpegTest, ShownUprightWithTheScanKeptOrTurnedLosslessly) {
  const TurnCase& c = GetParam();
  const test::Bytes stored = test::GradientJpeg(c.width, c.height);
  const std::optional<UprightJpeg> upright = MakeUprightJpeg(stored, c.orientation);
  ASSERT_TRUE(upright);
  const bool swaps = c.turned && c.orientation >= 5;
  EXPECT_EQ(upright->width, swaps ? c.height : c.width);
  EXPECT_EQ(upright->height, swaps ? c.width : c.height);
  EXPECT_FALSE(upright->grey);

  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteFileBytes(dir / "out.jpg", upright->bytes));
  const int tag = test::JpegOrientation(dir / "out.jpg");
  if (c.turned) {
    EXPECT_TRUE(tag == -1 || tag == 1) << tag;
  } else {
    EXPECT_EQ(tag, c.orientation);
  }
  if (c.orientation == 1 || !c.turned) EXPECT_EQ(ScanData(upright->bytes), ScanData(stored));
  if (c.orientation == 1) EXPECT_EQ(upright->bytes, stored);

  // What a viewer shows against the stored pixels turned upright.
  const Image shown = Decode(upright->bytes, JPEG_EXIFROTATE);
  const Image reference(FreeImage_Rotate(Decode(stored).get(), c.degrees));
  EXPECT_LT(MeanDifference(shown, reference), 2.0);
}

// FreeImage encodes 4:2:0, so blocks are 16x16: 160x128 turns perfectly; a quarter turn
// clockwise cannot keep 160x120's partial bottom row, nor counter-clockwise 150x128's right column.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeUprightJpegTest,
    ::testing::Values(TurnCase{"UprightIsTheStoredFile", 1, 160, 128, true, 0},
                      TurnCase{"Orientation6TurnsClockwise", 6, 160, 128, true, -90},
                      TurnCase{"Orientation8TurnsCounterClockwise", 8, 160, 128, true, 90},
                      TurnCase{"Orientation3TurnsHalfWay", 3, 160, 128, true, 180},
                      TurnCase{"PartialBlocksKeepThePixelsAndTheTag6", 6, 160, 120, false, -90},
                      TurnCase{"PartialBlocksKeepThePixelsAndTheTag8", 8, 150, 128, false, 90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MakeUprightJpeg, DamagedOrForeignDataIsRefused) {
  const test::Bytes good = test::GradientJpeg(160, 128);
  const size_t scan = good.size() - ScanData(good).size();
  test::Bytes cut(good.begin(), good.begin() + static_cast<long>(scan + (good.size() - scan) / 2));
  test::Bytes marker = good;  // an end-of-image marker in the middle of the scan
  marker[scan + (good.size() - scan) / 2] = 0xFF;
  marker[scan + (good.size() - scan) / 2 + 1] = 0xD9;
  // Partial blocks at the edge: no lossless turn, so the damage shows only in the check.
  const test::Bytes ragged = test::GradientJpeg(150, 128);
  const size_t raggedScan = ragged.size() - ScanData(ragged).size();
  const test::Bytes raggedCut(ragged.begin(), ragged.begin() + static_cast<long>(raggedScan + (ragged.size() - raggedScan) / 2));
  const test::Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'};
  EXPECT_TRUE(MakeUprightJpeg(ragged, 6)) << "the undamaged ragged one keeps its pixels";
  for (const test::Bytes* bytes : std::vector<const test::Bytes*>{&cut, &marker, &raggedCut, &text}) {
    for (int orientation : {1, 6}) EXPECT_FALSE(MakeUprightJpeg(*bytes, orientation)) << bytes->size();
  }
  EXPECT_TRUE(MakeUprightJpeg(good, 1));
}

// The orientation written after the metadata: a write that fails leaves the file whole and
// fails the save, where a truncated file would have been renamed into place.
TEST(WriteFileOrientation, AFailedWriteLeavesTheFileAndSaysWhy) {
  test::ScratchDir dir;
  const std::string path = dir / "copy.jpg";
  const test::Bytes jpeg = test::GradientJpeg(64, 48);  // no Exif: the orientation makes it longer
  ASSERT_TRUE(test::WriteFileBytes(path, jpeg));
  try {
    const test::FileSizeLimit limit(jpeg.size());
    WriteFileOrientation(path, 6);
    ADD_FAILURE() << "the write cannot have succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the orientation cannot be written (File too large)");
  }
  EXPECT_EQ(test::ReadFileBytes(path), jpeg);

  WriteFileOrientation(path, 6);
  EXPECT_EQ(test::JpegOrientation(path), 6);
  EXPECT_EQ(ScanData(test::ReadFileBytes(path)), ScanData(jpeg));
  EXPECT_THROW(WriteFileOrientation(dir / "missing.jpg", 6), std::runtime_error);
}

TEST(AsksForPixelStep, EachSwitchCounts) {
  const std::vector<std::function<void(Settings&)>> switches = {
      [](Settings& s) { s.DoImageRotation = 1, s.ImageRotation = 90; },
      [](Settings& s) { s.DoImageResize = 1; },
      [](Settings& s) { s.DoImageFlipHorizontal = 1; },
      [](Settings& s) { s.DoImageFlipVertical = 1; },
      [](Settings& s) { s.DoImageColorCorrection = 1; },
      [](Settings& s) { s.DoImageGreyscale = 1; },
      [](Settings& s) { s.DoImageThreshold = 1; },
      [](Settings& s) { s.DoImageDither = 1; },
      [](Settings& s) { s.DoFrame = 1; },
      [](Settings& s) { s.DoWatermark = 1; },
      [](Settings& s) { s.DoWatermark = 2; },
  };
  EXPECT_FALSE(AsksForPixelStep(test::CommandLineSettings()));
  for (size_t i = 0; i < switches.size(); ++i) {
    Settings s = test::CommandLineSettings();
    switches[i](s);
    EXPECT_TRUE(AsksForPixelStep(s)) << "switch " << i;
  }
  Settings noAngle = test::CommandLineSettings();
  noAngle.DoImageRotation = 1, noAngle.ImageRotation = 0;
  EXPECT_FALSE(AsksForPixelStep(noAngle)) << "rotation by 0 degrees changes nothing";
}

class PreviewCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(out_);
    s_.PreviewCopy = 1;
    job_.OutputFolder = out_;
    FillOutputFormatTable();
    Prepare();
  }
  void Prepare() {
    PrepareOutputFormat("jpg", s_, job_);
    job_.OutputExtension = "jpg";
  }
  // A DNG whose 160x128 JPEG preview is larger than its 64x48 CFA image.
  std::string Dng(int orientation = 0) {
    options_.withPreview = true;
    options_.previewWidth = 160, options_.previewHeight = 128;
    options_.orientation = orientation;
    EXPECT_TRUE(test::WriteDng(dir_ / "a.dng", options_));
    return dir_ / "a.dng";
  }
  test::Bytes StoredPreview() const {
    return test::GradientJpeg(options_.previewWidth, options_.previewHeight,
                              {options_.orientation, options_.make, options_.model});
  }
  FileOutcome Convert(const std::string& input) {
    file_ = ConvertCurrentFile(s_, job_, TaskOf(job_, input, ""));
    return file_.outcome;
  }

  test::ScratchDir dir_;
  const std::string out_ = dir_ / "out/";
  Settings s_ = test::CommandLineSettings();
  ConversionJob job_;
  FileResult file_;
  test::DngOptions options_;
};

TEST_F(PreviewCopyTest, WritesTheStoredScanDataByteForByte) {
  const FileOutcome outcome = Convert(Dng());
  ASSERT_TRUE(outcome.Converted()) << outcome.reason;
  EXPECT_EQ(outcome.loaded, "preview copied");
  EXPECT_EQ(file_.OutputFile, out_ + "a.jpg");
  const test::Bytes written = test::ReadFileBytes(file_.OutputFile);
  ASSERT_FALSE(ScanData(StoredPreview()).empty());
  EXPECT_EQ(ScanData(written), ScanData(StoredPreview()));
  EXPECT_EQ(file_.ResultWidth, 160);
  EXPECT_EQ(file_.ResultHeight, 128);
  EXPECT_EQ(file_.SourceBpp, 24);
}

TEST_F(PreviewCopyTest, TurnedUprightForOrientations6And8) {
  for (int orientation : {6, 8}) {
    const FileOutcome outcome = Convert(Dng(orientation));
    ASSERT_TRUE(outcome.Converted()) << outcome.reason;
    EXPECT_EQ(outcome.loaded, "preview copied");
    const test::ImageInfo info = test::ReadImageInfo(file_.OutputFile);
    EXPECT_EQ(info.width, 128u) << orientation;
    EXPECT_EQ(info.height, 160u) << orientation;
    const int tag = test::JpegOrientation(file_.OutputFile);
    EXPECT_TRUE(tag == -1 || tag == 1) << orientation << ": " << tag;
    const Image shown = Decode(test::ReadFileBytes(file_.OutputFile), JPEG_EXIFROTATE);
    const Image reference(FreeImage_Rotate(Decode(StoredPreview()).get(), orientation == 6 ? -90 : 90));
    EXPECT_LT(MeanDifference(shown, reference), 2.0) << orientation;
  }
}

// The input's metadata is made while the preview is turned, for the size a lossless turn
// gives: a copy that keeps its pixels and its tag must say its own size all the same.
TEST_F(PreviewCopyTest, TheMetadataSaysTheSizeOfTheCopyTurnedOrNot) {
  struct Case {
    int orientation;
    unsigned previewWidth, previewHeight, width, height;
  };
  for (const Case& c : {Case{6, 160, 128, 128, 160}, Case{6, 160, 120, 160, 120}, Case{1, 160, 120, 160, 120}}) {
    options_.withPreview = true;
    options_.previewWidth = c.previewWidth, options_.previewHeight = c.previewHeight;
    options_.orientation = c.orientation;
    ASSERT_TRUE(test::WriteDng(dir_ / "a.dng", options_));
    const FileOutcome outcome = Convert(dir_ / "a.dng");
    ASSERT_TRUE(outcome.Converted()) << outcome.reason;
    ASSERT_EQ(outcome.loaded, "preview copied");
    const test::Bytes written = test::ReadFileBytes(file_.OutputFile);
    exiv2::Prepare();
    const exiv2::ImagePtr image = exiv2::Open(written.data(), written.size());
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    ASSERT_NE(exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")), exif.end());
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension"))->toString(), std::to_string(c.width)) << c.previewHeight;
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension"))->toString(), std::to_string(c.height)) << c.previewHeight;
  }
}

// A preview whose scan data is broken is never copied, in a single run (where the check goes
// on while the copy is written) as in a batch (which claims the name after the check): the
// normal conversion takes the file, and no temporary file is left.
TEST_F(PreviewCopyTest, ADamagedPreviewGoesThroughTheNormalConversion) {
  const std::string input = Dng();
  test::Bytes file = test::ReadFileBytes(input);
  const test::Bytes stored = StoredPreview();
  const auto at = std::search(file.begin(), file.end(), stored.begin(), stored.end());
  ASSERT_NE(at, file.end());
  const size_t scan = stored.size() - ScanData(stored).size();
  const size_t middle = static_cast<size_t>(at - file.begin()) + scan + (stored.size() - scan) / 2;
  file[middle] = 0xFF, file[middle + 1] = 0xD9;  // an end-of-image marker in the middle of the scan
  ASSERT_TRUE(test::WriteFileBytes(input, file));

  int claims = 0;
  const OutputClaim claim = [&](const std::string& wanted) {
    ++claims;
    return ClaimAnswer{wanted, "", ""};
  };
  for (const bool batch : {false, true}) {
    file_ = ConvertCurrentFile(s_, job_, TaskOf(job_, input, ""), batch ? claim : OutputClaim{});
    ASSERT_TRUE(file_.outcome.Converted()) << batch << ": " << file_.outcome.reason;
    EXPECT_NE(file_.outcome.loaded, "preview copied") << batch;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out_)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"a.jpg"}) << batch;
  }
  EXPECT_EQ(claims, 1) << "the batch claims the name once, for the normal conversion";
}

TEST_F(PreviewCopyTest, NeverWithAPixelStepOrWhereTheCopyDoesNotApply) {
  const std::vector<std::pair<const char*, std::function<void(Settings&, ConversionJob&)>>> cases = {
      {"rotation", [](Settings& s, ConversionJob&) { s.DoImageRotation = 1, s.ImageRotation = 90; }},
      {"resize", [](Settings& s, ConversionJob&) { s.DoImageResize = 1, s.ImageWidth = 80, s.ImageHeight = 64; }},
      {"flip", [](Settings& s, ConversionJob&) { s.DoImageFlipHorizontal = 1; }},
      {"colours", [](Settings& s, ConversionJob&) { s.DoImageColorCorrection = 1, s.ImageBrightness = 20; }},
      {"greyscale", [](Settings& s, ConversionJob&) { s.DoImageGreyscale = 1; }},
      {"grey output", [](Settings& s, ConversionJob& job) { s.JpgBpp = 8, PrepareOutputFormat("jpg", s, job); }},
      {"copy off", [](Settings& s, ConversionJob&) { s.PreviewCopy = 0; }},
      {"full decode", [](Settings& s, ConversionJob&) { s.RawLoadAs = 3; }},
      {"preview too small", [](Settings& s, ConversionJob&) { s.PreviewMinSize = 1024; }},  // for a 640x480 RAW
  };
  for (const auto& [name, change] : cases) {
    Settings saved = s_;
    change(s_, job_);
    options_.width = std::string(name) == "preview too small" ? 640 : 64;
    options_.height = std::string(name) == "preview too small" ? 480 : 48;
    const FileOutcome outcome = Convert(Dng());
    ASSERT_TRUE(outcome.Converted()) << name << ": " << outcome.reason;
    EXPECT_NE(outcome.loaded, "preview copied") << name;
    EXPECT_NE(ScanData(test::ReadFileBytes(file_.OutputFile)), ScanData(StoredPreview())) << name;
    s_ = saved;
    Prepare();
  }
}

}  // namespace
}  // namespace rv
