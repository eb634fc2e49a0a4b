/*
 * Builds small TIFF, DNG, CR3 and RAF files in memory and checks what the structure reader says of
 * them: whether data are cut off, whether the start looks like a RAW, and which camera and images
 * are named. BuildDng supplies whole files and TiffWith wraps a single directory. Both tests run a
 * table of cases through one scratch path that each case overwrites, because the functions under
 * test take a path and not bytes.
 */
#include "engine/load/raw_structure.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dng_writer.h"
#include "support/files.h"
#include "support/tiff_builder.h"

namespace rv {
namespace {

test::Bytes TiffWith(const test::TiffIfd& ifd) {
  // The header takes 8 bytes, so the directory follows at offset 8. The offset written in the
  // header, the one given to Write and the size of `out` must agree.
  test::Bytes out = {'I', 'I', 42, 0};
  test::PutU32(out, 8);
  ifd.Write(out, 8);
  return out;
}

TEST(TiffPointsPastEnd, CutFilesButNotWholeOnes) {
  test::DngOptions options;
  options.withPreview = true;
  const test::Bytes dng = test::BuildDng(options);
  test::TiffIfd noStrips, farStrip;
  noStrips.Long(0x0111, {});  // a count of 0
  noStrips.Long(0x0117, {});
  // The offset of 1 GiB lies far past the end although the strip itself has only 16 bytes, so the
  // length alone would not reveal it.
  farStrip.Long(0x0111, {1u << 30});
  farStrip.Long(0x0117, {16});
  const struct { const char* name; test::Bytes bytes; bool pastEnd; } cases[] = {
      {"whole", dng, false},
      {"header only", test::Bytes(dng.begin(), dng.begin() + 8), true},
      {"in the directory", test::Bytes(dng.begin(), dng.begin() + 60), true},
      {"one byte short", test::Bytes(dng.begin(), dng.end() - 1), true},
      {"empty strip lists", TiffWith(noStrips), false},
      {"a strip far beyond", TiffWith(farStrip), true},
      {"not a TIFF", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, false},
  };
  test::ScratchDir dir;
  for (const auto& c : cases) {
    const std::string path = dir / "x.dng";
    ASSERT_TRUE(test::WriteFileBytes(path, c.bytes));
    EXPECT_EQ(TiffPointsPastEnd(path), c.pastEnd) << c.name;
    // The signature needs 16 bytes and is independent of the cut: the 60-byte piece passes, the
    // 8-byte header does not.
    EXPECT_EQ(HasRawSignature(path), c.bytes.size() >= 16 && c.bytes[0] == 'I') << c.name;
  }
}

// The camera and the RAW data's directory, read from a DNG, a camera's own TIFF, a CR3's CMT1
// block and a RAF header.
TEST(ReadTiffFacts, CameraAndRawImage) {
  test::DngOptions options;
  options.withPreview = true;
  options.compression = 9;
  const test::Bytes dng = test::BuildDng(options);
  // Changed only after the DNG was built, so this file keeps the same preview and compression and
  // differs in the DNG tags and the names.
  options.dngTags = false, options.make = "NIKON CORPORATION", options.model = "NIKON Z 9";
  const test::Bytes camera = test::BuildDng(options);
  test::TiffIfd ifd0;
  ifd0.Ascii(0x010F, "Canon");
  ifd0.Ascii(0x0110, "Canon EOS R6");
  test::Bytes cr3 = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'c', 'r', 'x', ' ', 0, 0, 0, 1, 'c', 'r', 'x', ' ', 'i', 's', 'o', 'm'};
  const test::Bytes tiff = TiffWith(ifd0);
  test::PutU32(cr3, 0);  // the box size is not read
  cr3.insert(cr3.end(), {'C', 'M', 'T', '1'});
  // The block's TIFF header lands at byte 32 (24 + 4 + 4) and its offsets count from there: its
  // directory at 8 is byte 40 of the file.
  cr3.insert(cr3.end(), tiff.begin(), tiff.end());
  test::Bytes raf(100, 0);
  // Exactly 28 characters, so the model can follow at byte 28; the zeros after it end the name.
  const std::string rafHead = "FUJIFILMCCD-RAW 0201FF383501";
  std::copy(rafHead.begin(), rafHead.end(), raf.begin());
  const std::string rafModel = "X-H2S";
  std::copy(rafModel.begin(), rafModel.end(), raf.begin() + 28);
  const struct {
    const char* name;
    test::Bytes bytes;
    bool dng;
    const char* make;
    const char* model;
    uint32_t rawCompression;  // of the largest main image, 0: none
  } cases[] = {
      {"dng", dng, true, "Rawvelin", "Fixture DNG", 9},
      {"camera tiff", camera, false, "NIKON CORPORATION", "NIKON Z 9", 9},
      {"cr3", cr3, false, "Canon", "Canon EOS R6", 0},
      {"raf", raf, false, "FUJIFILM", "X-H2S", 0},
      {"words", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, false, "", "", 0},
  };
  test::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "facts";
    ASSERT_TRUE(test::WriteFileBytes(path, c.bytes));
    const TiffFacts facts = ReadTiffFacts(path);
    EXPECT_EQ(facts.dng, c.dng);
    EXPECT_EQ(facts.make, c.make);
    EXPECT_EQ(facts.model, c.model);
    uint32_t compression = 0;
    for (const TiffImage& image : facts.images)
      if (image.subFileType == 0) compression = image.compression;
    EXPECT_EQ(compression, c.rawCompression);
  }
  // The CFA directory's data bytes are counted, the preview is marked as one.
  const std::string path = dir / "dng";
  ASSERT_TRUE(test::WriteFileBytes(path, dng));
  const TiffFacts facts = ReadTiffFacts(path);
  // The preview comes first and the CFA image second, whose count is 64 * 48 * 2 = 6144 bytes.
  ASSERT_EQ(facts.images.size(), 2u);
  EXPECT_EQ(facts.images[0].subFileType, 1u);
  EXPECT_EQ(facts.images[1].bytes, 64u * 48 * 2);
}

}  // namespace
}  // namespace rv
