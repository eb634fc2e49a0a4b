// The input's metadata in the saved JPEG, read back with exiftool as the
// independent reader (skipped where it is missing).
#include "engine/finish/metadata_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/console.h"
#include "engine/image.h"
#include "engine/load/load.h"
#include "engine/finish/metadata.h"
#include "engine/pipeline.h"
#include "engine/worker.h"
#include "formats/product.h"
#include "support/conversion.h"
#include "support/dng_writer.h"
#include "support/exif_probe.h"
#include "support/files.h"
#include "support/jpeg_fixture.h"
#include "support/metadata_probe.h"
#include "support/time_zone.h"

#ifndef RV_SAMPLES_DIR
#define RV_SAMPLES_DIR ""
#endif

namespace rv {
namespace {

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would end the helper and the test would go on.
#define REQUIRE_EXIFTOOL() \
  if (!test::HaveExiftool()) GTEST_SKIP() << "exiftool is not installed"

// The same groups are searched in input and output, so a tag's value is compared without fixing
// which of them holds it.
const std::vector<std::string> kExifGroups = {"IFD0", "ExifIFD", "GPS"};

// A JPEG segment: marker, then the length field (counting itself) and the payload.
test::Bytes Segment(uint8_t marker, std::string_view payload) {
  // The length covers its own two bytes but not the marker, high byte first: 9 bytes of payload
  // give 11, stored as 0x00 0x0B. The payload may be at most 65533 bytes to fit the field.
  const size_t length = payload.size() + 2;
  test::Bytes segment = {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF)};
  for (char ch : payload) segment.push_back(static_cast<uint8_t>(ch));
  return segment;
}

// A JPEG named like a RAW file, with Exif and XMP (both Orientation 6), IPTC and a comment.
test::Bytes JpegWithEverySegment() {
  test::Bytes jpeg = test::GradientJpeg(64, 48, {6, "Nikon", "D70s"});
  // The XMP signature ends in a zero byte, which is added as a character of its own because a
  // string literal converted to std::string stops at the first zero.
  const std::string xmp =
      std::string("http://ns.adobe.com/xap/1.0/") + '\0' +
      R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?><x:xmpmeta xmlns:x="adobe:ns:meta/">)"
      R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description rdf:about="")"
      R"( xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmlns:tiff="http://ns.adobe.com/tiff/1.0/" xmp:Rating="4")"
      R"( tiff:Orientation="6"/></rdf:RDF></x:xmpmeta><?xpacket end="w"?>)";
  // Photoshop resource 0x0404 holding the IPTC record 2:120 (Caption-Abstract).
  const std::string caption = "Harbour at dawn";
  // One IPTC record: the tag marker 0x1C, record 2, dataset 0x78 = 120, then a two-byte length.
  // The high length byte is fixed at 0, so the caption must stay short; here it has 15 characters
  // and the record 20 bytes.
  std::string iptc = {0x1C, 0x02, 0x78, 0x00, static_cast<char>(caption.size())};
  iptc += caption;
  // After the signature come the resource type, the id 0x0404, an empty name padded to two bytes,
  // and a four-byte length of which only the lowest byte is filled.
  std::string resource = std::string("Photoshop 3.0") + '\0' + "8BIM" + std::string{0x04, 0x04, 0, 0} +
                         std::string{0, 0, 0, static_cast<char>(iptc.size())} + iptc;
  // Resources are padded to an even length. This one has 14 + 4 + 4 + 4 + 20 = 46 bytes, so
  // nothing is added unless the caption changes.
  if (resource.size() % 2) resource += '\0';
  test::Bytes extra = Segment(0xE1, xmp);
  const test::Bytes app13 = Segment(0xED, resource), comment = Segment(0xFE, "a comment");
  extra.insert(extra.end(), app13.begin(), app13.end());
  extra.insert(extra.end(), comment.begin(), comment.end());
  size_t at = 2;  // after SOI and the Exif segment
  // Skips the two marker bytes and the length stored behind them: a length of 100 moves the
  // position from 2 to 104. This needs the Exif segment to come straight after SOI.
  at += 2 + (size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
  jpeg.insert(jpeg.begin() + at, extra.begin(), extra.end());
  return jpeg;
}

// Orientation 6 asks for a quarter turn, so tests can tell turned pixels from stored ones by
// comparing width and height.
test::DngOptions ShotDng(bool withPreview) {
  test::DngOptions options;
  options.withPreview = withPreview;
  options.withShotTags = true;
  options.orientation = 6;
  return options;
}

// Runs one file at a time through ConvertCurrentFile with the fixture's own settings and job.
// Tests adjust s_ and job_ first, then call Convert; console output collects in lines_ and the way
// the input was loaded in lastLoaded_. Each test gets its own scratch folder.
class MetadataCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PrepareJpegJob(s_, job_, out_);
    ConsoleSinkForTests() = [this](std::string_view line) { lines_.emplace_back(line); };
  }
  // The sink's lambda holds this fixture's address and must not outlive it.
  void TearDown() override { ConsoleSinkForTests() = nullptr; }

  // The saved file's path, "" when the conversion failed.
  std::string Convert(const std::string& input, int8_t metadata) {
    s_.Metadata = metadata;
    const FileResult file = ConvertCurrentFile(s_, job_, TaskOf(job_, input, ""));
    const FileOutcome& outcome = file.outcome;
    // Stored before success is checked, so it is set for a failed conversion too.
    lastLoaded_ = outcome.loaded;
    return outcome.Converted() ? file.OutputFile : std::string();
  }
  test::Bytes ConvertToBytes(const std::string& input, int8_t metadata) {
    const std::string out = Convert(input, metadata);
    // A failed conversion gives no bytes, which the tests check for before comparing.
    return out.empty() ? test::Bytes{} : test::ReadFileBytes(out);
  }
  std::string Dng(const test::DngOptions& options, const std::string& name = "shot.dng") {
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(test::WriteDng(dir_ / name, options));
    return dir_ / name;
  }
  // A copy of a real sample in the scratch folder; "" when the sample is not on this machine.
  std::string CopySample(const std::string& path) {
    const std::string source = test::SamplePath(RV_SAMPLES_DIR, path);
    if (!test::FileExists(source)) return {};
    const std::string input = dir_ / std::filesystem::path(source).filename().string();
    // The conversion works on the copy, so the sample itself stays as it is. copy_file fails when
    // the target exists, so a test can take a given sample once.
    std::filesystem::copy_file(source, input);
    return input;
  }
  // Holds JPEG data under a RAW extension, so the conversion meets content that does not match its
  // name.
  std::string Nef(const test::Bytes& jpeg) {
    EXPECT_TRUE(test::WriteFileBytes(dir_ / "photo.nef", jpeg));
    return dir_ / "photo.nef";
  }

  test::ScratchDir dir_;
  // Built from dir_, so dir_ has to stay declared above it.
  const std::string out_ = dir_ / "out/";
  Settings s_ = test::CommandLineSettings();
  ConversionJob job_;
  std::vector<std::string> lines_;
  std::string lastLoaded_;
};

struct LoadCase {
  const char* name;
  int32_t loadAs;
  bool withPreview;
  bool previewCopy = false;
};

// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes
// when a case fails.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class ShotTagsSurvive : public MetadataCopyTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ShotTagsSurvive, AndTheTagsOfTheStoredImageAreTheOutputs) {
  REQUIRE_EXIFTOOL();
  s_.RawLoadAs = GetParam().loadAs;
  s_.PreviewCopy = GetParam().previewCopy;
  // The options are both what is written into the DNG and what the output is compared with, so no
  // expected value is kept twice.
  const test::DngOptions options = ShotDng(GetParam().withPreview);
  const std::string out = Convert(Dng(options), kMetadataAll);
  ASSERT_FALSE(out.empty());
  // Without this the case could fall back to decoding and the preview copy would go untested.
  if (GetParam().previewCopy) EXPECT_EQ(lastLoaded_, "preview copied");
  const test::ExifToolTags tags = test::ReadWithExiftool(out);
  const test::ImageInfo info = test::ReadImageInfo(out);

  const test::ShotTags& shot = options.shot;
  EXPECT_EQ(tags.at("IFD0:Make"), options.make);
  EXPECT_EQ(tags.at("IFD0:Model"), options.model);
  EXPECT_EQ(tags.at("ExifIFD:DateTimeOriginal"), shot.dateTimeOriginal);
  // Compared as a number, because the input holds a fraction: 1/250 has to come back as 0.004.
  EXPECT_DOUBLE_EQ(std::stod(tags.at("ExifIFD:ExposureTime")), 1.0 * shot.exposureNum / shot.exposureDen);
  EXPECT_DOUBLE_EQ(std::stod(tags.at("ExifIFD:FNumber")), 1.0 * shot.fNumberNum / shot.fNumberDen);
  EXPECT_EQ(tags.at("ExifIFD:ISO"), std::to_string(shot.iso));
  EXPECT_EQ(tags.at("ExifIFD:FocalLength"), std::to_string(shot.focalLength));
  EXPECT_EQ(tags.at("ExifIFD:LensModel"), shot.lensModel);
  // Degrees plus minutes / 60 plus seconds / 3600: 48, 30 and 36 give 48 + 0.5 + 0.01 = 48.51.
  // Taking the array by reference fixes its length at three.
  const auto degrees = [](const uint32_t (&dms)[3]) { return dms[0] + dms[1] / 60.0 + dms[2] / 3600.0; };
  EXPECT_NEAR(std::stod(tags.at("GPS:GPSLatitude")), degrees(shot.latitude), 1e-6);
  EXPECT_NEAR(std::stod(tags.at("GPS:GPSLongitude")), degrees(shot.longitude), 1e-6);
  EXPECT_EQ(tags.at("GPS:GPSLatitudeRef"), std::string(1, shot.latitudeRef));
  EXPECT_EQ(tags.at("GPS:GPSLongitudeRef"), std::string(1, shot.longitudeRef));

  if (GetParam().previewCopy) {
    // 120 rows are no whole number of blocks, so the copy keeps the stored pixels and the RAW's 6.
    EXPECT_EQ(tags.at("IFD0:Orientation"), "6");
    EXPECT_GT(info.width, info.height);
  } else {
    EXPECT_EQ(tags.at("IFD0:Orientation"), "1");  // the RAW says 6; the pixels are upright
    EXPECT_LT(info.width, info.height);           // turned upright
  }
  // The size tags must describe the saved JPEG, not the RAW's sensor image, whichever way it was
  // loaded.
  EXPECT_EQ(tags.at("ExifIFD:ExifImageWidth"), std::to_string(info.width));
  EXPECT_EQ(tags.at("ExifIFD:ExifImageHeight"), std::to_string(info.height));
  EXPECT_EQ(tags.at("IFD0:Software"), ProgramTitle());
  // The message is evaluated only on failure, so at() does not throw for the missing tag while the
  // check passes.
  EXPECT_EQ(tags.count("IFD0:Artist"), 0u) << tags.at("IFD0:Artist");
  // Groups of thumbnails and further images, which describe pictures that are not in the output.
  for (const char* group : {"IFD1", "SubIFD", "SubIFD1", "IFD2"}) EXPECT_FALSE(test::HasGroup(tags, group)) << group;
  // These describe how the RAW's pixels are stored and coloured. In a JPEG they would be false, so
  // none may remain in either group.
  for (const char* raw : {"DNGVersion", "ColorMatrix1", "AsShotNeutral", "CalibrationIlluminant1", "StripOffsets",
                          "StripByteCounts", "RowsPerStrip", "CFAPattern", "CFARepeatPatternDim", "SubfileType",
                          "SubIFD", "BlackLevel", "WhiteLevel", "ImageWidth", "ImageHeight", "Compression"})
    EXPECT_EQ(test::TagIn(tags, raw, {"IFD0", "ExifIFD"}), "") << raw;
  EXPECT_EQ(tags.at("IFD0:UniqueCameraModel"), options.make + " " + options.model);  // names the camera
}

// The same tags are expected from a loaded preview, a decoded RAW and a copied preview. The name
// becomes part of the test's name, so it may hold only letters, digits and underscores and must be
// unique.
INSTANTIATE_TEST_SUITE_P(Modes, ShotTagsSurvive,
                         ::testing::Values(LoadCase{"AutoPreview", 0, true}, LoadCase{"AutoWithoutPreview", 0, false},
                                           LoadCase{"AutoPreviewCopied", 0, true, true},
                                           LoadCase{"Display24", 3, true}, LoadCase{"HalfSize48", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetadataCopyTest, OnlyTheFilesOwnArtistIsKept) {
  REQUIRE_EXIFTOOL();
  test::DngOptions options = ShotDng(false);
  // The counterpart of the check in ShotTagsSurvive, where the input names no artist and the
  // output must have none.
  options.artist = "Jane Roe";
  s_.RawLoadAs = 3;  // the decoder's own Exif block says "Artist: unknown" without one
  EXPECT_EQ(test::ReadWithExiftool(Convert(Dng(options), kMetadataAll)).at("IFD0:Artist"), "Jane Roe");
}

// A JPEG has one 64 KB segment for Exif: a maker note that does not fit is left out, the rest stays.
TEST_F(MetadataCopyTest, AMakerNoteTooBigForTheSegmentIsDropped) {
  REQUIRE_EXIFTOOL();
  test::DngOptions options = ShotDng(true);
  // More than the 65535 bytes that a segment's 16-bit length can express, so the note cannot fit
  // whatever else is in the block.
  options.shot.makerNoteBytes = 70000;
  // In debug mode a failed metadata write would be reported, so the empty lines_ below shows that
  // dropping the note does not count as a failure.
  job_.CommandLineRun = 1, job_.LogMode = "DEBUG";
  const test::ExifToolTags tags = test::ReadWithExiftool(Convert(Dng(options), kMetadataAll));
  EXPECT_EQ(tags.at("ExifIFD:DateTimeOriginal"), options.shot.dateTimeOriginal);
  EXPECT_EQ(tags.at("IFD0:Software"), ProgramTitle());
  // An unknown note can appear under either name; a sum of 0 rules out both.
  EXPECT_EQ(tags.count("ExifIFD:MakerNoteUnknownBinary") + tags.count("ExifIFD:MakerNoteUnknown"), 0u);
  EXPECT_TRUE(lines_.empty()) << lines_[0];
}

TEST_F(MetadataCopyTest, JpegInputKeepsExifXmpAndIptc) {
  REQUIRE_EXIFTOOL();
  const std::string out = Convert(Nef(JpegWithEverySegment()), kMetadataAll);
  ASSERT_FALSE(out.empty());
  const test::ExifToolTags tags = test::ReadWithExiftool(out);
  EXPECT_EQ(tags.at("IFD0:Make"), "Nikon");
  EXPECT_EQ(tags.at("IFD0:Orientation"), "1");
  EXPECT_EQ(tags.at("ExifIFD:ExifImageWidth"), "48");  // 64x48 turned upright
  EXPECT_EQ(tags.at("XMP-xmp:Rating"), "4");
  // XMP carries its own orientation. Left at 6 it would contradict the Exif tag, and a reader that
  // follows it would turn the upright picture again.
  EXPECT_EQ(tags.at("XMP-tiff:Orientation"), "1");
  EXPECT_EQ(tags.at("IPTC:Caption-Abstract"), "Harbour at dawn");
  EXPECT_EQ(tags.at("IFD0:Software"), ProgramTitle());
}

// The kinds of segment expected for one metadata setting, repeats included: a segment written
// twice makes the lists differ.
struct SegmentCase {
  const char* name;
  int8_t metadata;
  std::vector<std::string> segments;  // APPn and COM
};

void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

class MetadataSegments : public MetadataCopyTest, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(MetadataSegments, OfAJpegWithEveryKind) {
  const test::Bytes saved = ConvertToBytes(Nef(JpegWithEverySegment()), GetParam().metadata);
  ASSERT_FALSE(saved.empty());
  std::vector<std::string> segments = test::JpegSegments(saved);
  std::sort(segments.begin(), segments.end());  // the order is the writer's business
  std::vector<std::string> expected = GetParam().segments;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(segments, expected);
}

// All and Basic keep the same kinds of segment, so this test does not tell them apart; the
// BasicAndAll tests compare their bytes. With None the JFIF header remains, as it belongs to the
// file format.
INSTANTIATE_TEST_SUITE_P(
    Settings, MetadataSegments,
    ::testing::Values(SegmentCase{"All", kMetadataAll, {"APP0 JFIF", "COM", "APP1 Exif", "APP1 XMP", "APP13"}},
                      SegmentCase{"Basic", kMetadataBasic, {"APP0 JFIF", "COM", "APP1 XMP", "APP1 Exif", "APP13"}},
                      SegmentCase{"None", kMetadataNone, {"APP0 JFIF"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetadataCopyTest, NoneLeavesNothingForExiftool) {
  REQUIRE_EXIFTOOL();
  for (const std::string& input : {Dng(ShotDng(true)), Nef(JpegWithEverySegment())}) {
    const test::ExifToolTags tags = test::ReadWithExiftool(Convert(input, kMetadataNone));
    // An empty result would pass each group check below, so it has to be ruled out first.
    ASSERT_FALSE(tags.empty());
    for (const char* group : {"IFD0", "ExifIFD", "GPS", "IFD1", "IPTC", "XMP-x", "XMP-xmp", "Photoshop", "MakerNotes"})
      EXPECT_FALSE(test::HasGroup(tags, group)) << group << " in " << input;
  }
}

struct InputCase {
  const char* name;
  int32_t loadAs;
  int kind;  // 0: DNG with preview, 1: DNG without preview, 2: JPEG named .nef
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

// Compares the two settings that keep metadata, for inputs that take different ways through
// loading.
class BasicAndAll : public MetadataCopyTest, public ::testing::WithParamInterface<InputCase> {
 protected:
  std::string Input() {
    const InputCase& c = GetParam();
    return c.kind == 2 ? Nef(JpegWithEverySegment()) : Dng(ShotDng(c.kind == 0));
  }
  // What the pipeline saved before the metadata writer existed: the loaded image with
  // its FreeImage metadata, at the depth the JPEG takes, through FreeImage_Save.
  test::Bytes RoundTripOnly(const std::string& input) {
    Image image = LoadInputImage(input, s_);
    // Taken before the depth conversion, which replaces the bitmap, so that the metadata can be
    // put back on the new one afterwards.
    const MetadataHolder holder(image.get());
    FileResult file;
    // ConvertOutputBpp gets the file's record as well, so the source depth is filled in before the
    // call.
    file.SourceBpp = static_cast<int32_t>(image.Bpp());
    image = ConvertOutputBpp(std::move(image), job_, file);
    holder.CopyBackUpright(image.get());
    const std::string path = dir_ / "round_trip.jpg";
    // The same flags as the job's own save. Another quality would change the encoded bytes and
    // break the byte comparison.
    EXPECT_TRUE(FreeImage_Save(FIF_JPEG, image.get(), path.c_str(), job_.SaveFlags));
    return test::ReadFileBytes(path);
  }
};

TEST_P(BasicAndAll, BasicIsTheRoundTripByteForByte) {
  // Set before either path runs, because RoundTripOnly loads through the same settings.
  s_.RawLoadAs = GetParam().loadAs;
  const std::string input = Input();
  const test::Bytes basic = ConvertToBytes(input, kMetadataBasic);
  ASSERT_FALSE(basic.empty());
  EXPECT_TRUE(basic == RoundTripOnly(input));
}

TEST_P(BasicAndAll, TheMetadataWriteLeavesThePixels) {
  s_.RawLoadAs = GetParam().loadAs;
  const std::string input = Input();
  const auto decode = [](const std::string& path) { return Image(FreeImage_Load(FIF_JPEG, path.c_str(), 0)); };
  ASSERT_TRUE(test::WriteFileBytes(dir_ / "basic.jpg", ConvertToBytes(input, kMetadataBasic)));
  ASSERT_TRUE(test::WriteFileBytes(dir_ / "all.jpg", ConvertToBytes(input, kMetadataAll)));
  // First shows that All wrote something different; otherwise equal pixels would prove nothing
  // about the metadata write.
  EXPECT_NE(test::ReadFileBytes(dir_ / "basic.jpg"), test::ReadFileBytes(dir_ / "all.jpg"));
  const Image basic = decode(dir_ / "basic.jpg"), all = decode(dir_ / "all.jpg");
  ASSERT_TRUE(basic && all);
  ASSERT_EQ(basic.Width(), all.Width());
  ASSERT_EQ(basic.Height(), all.Height());
  ASSERT_EQ(basic.Bpp(), all.Bpp());
  // The bytes of a row that hold pixels. FreeImage pads rows to a multiple of 4, so 50 pixels of
  // 24 bits use 150 of 152 bytes, and the padding is left out of the comparison.
  const unsigned rowBytes = FreeImage_GetLine(basic.get());
  for (unsigned y = 0; y < basic.Height(); ++y)
    ASSERT_EQ(std::memcmp(FreeImage_GetScanLine(basic.get(), y), FreeImage_GetScanLine(all.get(), y), rowBytes), 0)
        << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(Inputs, BasicAndAll,
                         ::testing::Values(InputCase{"DngPreview", 0, 0}, InputCase{"DngDecoded24", 3, 1},
                                           InputCase{"JpegNamedNef", 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetadataCopyTest, UnreadableMetadataStillConvertsAndTheDebugReportSaysWhy) {
  // A plain dump has no metadata that can be read but still gives a picture, so the two outcomes
  // can be checked apart.
  ASSERT_TRUE(test::WriteDump(dir_ / "dump.raw", 20000));
  s_.RawLoadAs = 2;
  job_.CommandLineRun = 1, job_.LogMode = "DEBUG";
  const std::string out = Convert(dir_ / "dump.raw", kMetadataAll);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(test::ReadImageInfo(out).width, 100u);
  ASSERT_EQ(lines_.size(), 1u);
  // Finding the text at position 0 is a prefix test. The reason after it comes from the reader and
  // is left open.
  EXPECT_EQ(lines_[0].rfind("Metadata: BASIC (the input's metadata cannot be read: ", 0), 0u) << lines_[0];

  lines_.clear();
  job_.LogMode.clear();  // outside debug mode nothing is printed
  // Converts again with the same failure, so what changes is the report and not the result.
  EXPECT_FALSE(Convert(dir_ / "dump.raw", kMetadataAll).empty());
  EXPECT_TRUE(lines_.empty());
}

TEST_F(MetadataCopyTest, OtherOutputFormatsGetTheRoundTripOnly) {
  // MetadataWriter returns a callable that is empty when there is nothing to do after saving, and
  // that is what these checks read. No in.dng is created here, so building the writer does not
  // depend on the input being there.
  EXPECT_FALSE(MetadataWriter(s_, FIF_PNG, "in.dng", 4, 4));
  EXPECT_FALSE(MetadataWriter(s_, FIF_TIFF, "in.dng", 4, 4));
  s_.Metadata = kMetadataBasic;
  EXPECT_FALSE(MetadataWriter(s_, FIF_JPEG, "in.dng", 4, 4));
  s_.Metadata = kMetadataAll;
  EXPECT_TRUE(MetadataWriter(s_, FIF_JPEG, "in.dng", 4, 4));
}

// NONE on a file that already carries everything (the copied preview is written as stored).
TEST_F(MetadataCopyTest, NoneClearsEveryMetadataSegmentOfTheWrittenFile) {
  const std::string out = dir_ / "copy.jpg";
  ASSERT_TRUE(test::WriteFileBytes(out, JpegWithEverySegment()));
  s_.Metadata = kMetadataNone;
  std::vector<std::string> notes;
  // The writer is built and called at once on the finished file. The input does not exist, which
  // must not matter because NONE takes nothing from it.
  MetadataWriter(s_, FIF_JPEG, dir_ / "in.dng", 4, 4, [&](const std::string& line) { notes.push_back(line); })(out);
  EXPECT_TRUE(notes.empty()) << notes[0];
  EXPECT_TRUE(test::JpegSegments(test::ReadFileBytes(out)).empty());
}

TEST_F(MetadataCopyTest, AFailedWriteLeavesTheFileAndSaysWhy) {
  const std::string out = dir_ / "not_a_jpeg.jpg";
  ASSERT_TRUE(test::WriteTextFile(out, "not a picture"));
  // A readable input, so that the first note can only be about the output.
  const std::string input = Dng(ShotDng(false));
  std::vector<std::string> notes;
  s_.Metadata = kMetadataAll;
  MetadataWriter(s_, FIF_JPEG, input, 4, 4, [&](const std::string& line) { notes.push_back(line); })(out);
  // The second writer works on the file the first one left, so the byte check below covers both
  // failures.
  s_.Metadata = kMetadataNone;
  MetadataWriter(s_, FIF_JPEG, input, 4, 4, [&](const std::string& line) { notes.push_back(line); })(out);
  EXPECT_EQ(test::ReadFileBytes(out), (test::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}));
  ASSERT_EQ(notes.size(), 2u);
  // The notes name the state the file is left in: a failed copy counts as BASIC. A failed removal
  // is reported under NONE, with its reason.
  EXPECT_EQ(notes[0].rfind("Metadata: BASIC (the output's metadata cannot be written: ", 0), 0u) << notes[0];
  EXPECT_EQ(notes[1].rfind("Metadata: NONE (the output's metadata cannot be removed: ", 0), 0u) << notes[1];
}

// The file date is set after the rename, so the metadata write cannot move it.
struct DateCase {
  const char* name;
  int8_t fileTimestamp;
  int8_t metadata;
  time_t expected;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class DateRule : public ::testing::TestWithParam<DateCase> {};

// Goes through the whole worker, because the order of metadata write, rename and dating is decided
// there and not in ConvertCurrentFile's result.
TEST_P(DateRule, HoldsAfterTheMetadataWrite) {
  REQUIRE_EXIFTOOL();
  const DateCase& c = GetParam();
  test::ScratchDir dir;
  // The worker reads its settings, job and queue from globals, so they are put into a known state
  // here, and the job and the queue are emptied again afterwards.
  ResetSettings(gSettings, true);
  gSettings.FileTimestamp = c.fileTimestamp;
  gSettings.CustomTimestamp = 1700000000;
  gSettings.Metadata = c.metadata;
  gJob = ConversionJob{};
  test::PrepareJpegJob(gSettings, gJob, dir / "out/");
  const std::string input = dir / "a.dng";
  ASSERT_TRUE(test::WriteDng(input, ShotDng(true)));
  // The write time of 1600000000 is what the "Original" cases expect on the output.
  const timespec times[2] = {{1500000000, 0}, {1600000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, input.c_str(), times, 0), 0);
  gInputFiles.clear();
  gInputFiles[input] = QueuedFile{1, ""};
  gProgress.KeepRunning = 1;
  // With local time equal to UTC the custom timestamp comes out unchanged. The zone has to stay in
  // force while the worker runs.
  const test::ScopedTimeZone zone("UTC0");
  ConversionWorker();
  gInputFiles.clear();
  gJob = ConversionJob{};

  const std::string out = dir / "out/a.jpg";
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, c.expected);
  const test::ExifToolTags tags = test::ReadWithExiftool(out);
  // Shows that the metadata step really took place, so the date above was not kept merely because
  // nothing was written.
  EXPECT_EQ(test::TagIn(tags, "DateTimeOriginal", kExifGroups), c.metadata == kMetadataAll ? "2024:05:17 10:42:07" : "");
}

INSTANTIATE_TEST_SUITE_P(Timestamps, DateRule,
                         ::testing::Values(DateCase{"OriginalAll", 1, kMetadataAll, 1600000000},
                                           DateCase{"CustomAll", 2, kMetadataAll, 1700000000},
                                           DateCase{"OriginalNone", 1, kMetadataNone, 1600000000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Real camera files: whatever the input says of these tags, the output says too.
struct SampleCase {
  const char* path;     // relative to RV_SAMPLES_DIR unless absolute
  bool exiv2Reads;      // false: the file keeps BASIC metadata and converts all the same
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.path; }

class RealSampleMetadata : public MetadataCopyTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(RealSampleMetadata, ShootingTagsSurviveAndTheOutputIsUpright) {
  REQUIRE_EXIFTOOL();
  const SampleCase& c = GetParam();
  const std::string input = CopySample(c.path);
  if (input.empty()) GTEST_SKIP() << c.path << " is not on this machine";
  // Debug mode makes an unreadable input print a line, which is how the next check knows whether
  // the metadata was read.
  job_.CommandLineRun = 1, job_.LogMode = "DEBUG";
  const std::string out = Convert(input, kMetadataAll);
  ASSERT_FALSE(out.empty());
  // Works both ways: a readable sample prints nothing, and an unreadable one has to say so.
  EXPECT_EQ(lines_.empty(), c.exiv2Reads) << (lines_.empty() ? "" : lines_[0]);
  if (!c.exiv2Reads) return;

  // One reader for both files, so differences in how a value is formatted cannot look like a lost
  // tag.
  const test::ExifToolTags in = test::ReadWithExiftool(input), saved = test::ReadWithExiftool(out);
  for (const char* tag : {"Make", "Model", "DateTimeOriginal", "CreateDate", "ExposureTime", "FNumber", "ISO",
                          "FocalLength", "LensModel", "SerialNumber", "GPSLatitude", "GPSLatitudeRef",
                          "GPSLongitude", "GPSLongitudeRef", "WhiteBalance", "Flash", "ColorSpace"}) {
    const std::string value = test::TagIn(in, tag, kExifGroups);  // a CRW keeps them in its own blocks
    // Tags the input lacks are not compared, so a sample need not carry the whole list.
    if (!value.empty()) EXPECT_EQ(test::TagIn(saved, tag, kExifGroups), value) << tag;
  }
  const std::string orientation = test::TagIn(saved, "Orientation", {"IFD0"});
  // No orientation tag at all means upright too, so both forms are accepted.
  EXPECT_TRUE(orientation.empty() || orientation == "1") << orientation;
  const test::ImageInfo info = test::ReadImageInfo(out);
  EXPECT_EQ(saved.at("ExifIFD:ExifImageWidth"), std::to_string(info.width));
  EXPECT_EQ(saved.at("ExifIFD:ExifImageHeight"), std::to_string(info.height));
  EXPECT_EQ(saved.at("IFD0:Software"), ProgramTitle());
  EXPECT_FALSE(test::HasGroup(saved, "IFD1"));
  // Equal also when both are empty: an artist must be neither lost nor invented.
  EXPECT_EQ(test::TagIn(saved, "Artist", {"IFD0"}), test::TagIn(in, "Artist", {"IFD0"}));
  // Goes by the content and not the extension, because one sample is a JPEG named .nef.
  if (test::TagIn(in, "FileType", {"File"}) == "JPEG")  // a JPEG's colour profile is kept
    EXPECT_EQ(test::HasGroup(saved, "ICC-header"), test::HasGroup(in, "ICC-header"));
}

INSTANTIATE_TEST_SUITE_P(
    Samples, RealSampleMetadata,
    ::testing::Values(SampleCase{"/usr/share/doc/rawtran/IMG_5952.CR2", true}, SampleCase{"canon_eosd30.crw", true},
                      SampleCase{"nikon_d1.nef", true}, SampleCase{"lg_g4_h815.dng", true},
                      SampleCase{"sony_slta55_truncated.arw", true}, SampleCase{"kodak_dc50.kdc", true},
                      SampleCase{"misnamed_jpeg_nikon_d70s.nef", true}, SampleCase{"apple_quicktake100.qtk", false}),
    [](const auto& info) { return test::SampleTestName(info.param.path); });

// Real camera files: what is written is well formed for an independent reader and true. Exiv2
// moves no private directory it keeps as a plain offset (Kodak DC50, Nikon D70s); a position
// the RAW decoder garbled the letters of (Sony ARW) is not written; and BASIC's round trip
// does not name the RAW decoder ("dcraw v9.26") as the output's Software.
struct WellFormedCase {
  const char* path;
  int8_t metadata;
  int32_t loadAs;
};

void PrintTo(const WellFormedCase& c, std::ostream* os) { *os << c.path; }

class RealSampleWellFormed : public MetadataCopyTest, public ::testing::WithParamInterface<WellFormedCase> {};

TEST_P(RealSampleWellFormed, NoOffsetPointsElsewhereNoPositionLacksItsLettersNoSoftwareIsInvented) {
  REQUIRE_EXIFTOOL();
  const WellFormedCase& c = GetParam();
  const std::string input = CopySample(c.path);
  if (input.empty()) GTEST_SKIP() << c.path << " is not on this machine";
  s_.RawLoadAs = c.loadAs;
  const std::string out = Convert(input, c.metadata);
  ASSERT_FALSE(out.empty());
  // Real files can bring warnings of their own, so just the two kinds that point to wrong offsets
  // fail the test.
  for (const std::string& warning : test::ExiftoolWarnings(out))
    EXPECT_TRUE(warning.find("SubDirectory") == std::string::npos && warning.find("overlaps") == std::string::npos)
        << warning;
  const test::ExifToolTags tags = test::ReadWithExiftool(out);
  // A position is optional, but once the group exists both letters must be there and valid:
  // degrees without N or S, E or W do not say which half of the globe is meant.
  if (test::HasGroup(tags, "GPS")) {
    EXPECT_TRUE(tags.count("GPS:GPSLatitudeRef") && (tags.at("GPS:GPSLatitudeRef") == "N" || tags.at("GPS:GPSLatitudeRef") == "S"));
    EXPECT_TRUE(tags.count("GPS:GPSLongitudeRef") && (tags.at("GPS:GPSLongitudeRef") == "E" || tags.at("GPS:GPSLongitudeRef") == "W"));
  }
  // Holds for BASIC as well as for All, so the name must be set even where no metadata is copied
  // from the input.
  EXPECT_EQ(test::TagIn(tags, "Software", {"IFD0"}), ProgramTitle());
}

INSTANTIATE_TEST_SUITE_P(
    Samples, RealSampleWellFormed,
    ::testing::Values(WellFormedCase{"kodak_dc50.kdc", kMetadataAll, 0},
                      WellFormedCase{"misnamed_jpeg_nikon_d70s.nef", kMetadataAll, 0},
                      WellFormedCase{"sony_slta55_truncated.arw", kMetadataBasic, 0},
                      WellFormedCase{"sony_slta55_truncated.arw", kMetadataAll, 0},
                      WellFormedCase{"/usr/share/doc/rawtran/IMG_5952.CR2", kMetadataBasic, 0},
                      WellFormedCase{"lg_g4_h815.dng", kMetadataBasic, 3}),
    [](const auto& info) {
      // The same sample is listed with both settings, and test names within a suite must be
      // unique, so the setting is added to the name.
      return test::SampleTestName(info.param.path) + (info.param.metadata == kMetadataAll ? "_All" : "_Basic");
    });

}  // namespace
}  // namespace rv
