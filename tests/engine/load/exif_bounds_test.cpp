// The Exif check that keeps FreeImage's reader from going past a damaged JPEG's Exif segment.
#include "engine/load/exif_bounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/load/heard_load.h"
#include "formats/keywords.h"
#include "support/exif_probe.h"
#include "support/dng_writer.h"
#include "support/files.h"
#include "support/jpeg_fixture.h"
#include "support/tiff_builder.h"

namespace rv {
namespace {

using test::Bytes;

// A little-endian TIFF: IFD0 at 8 with a make, a long model (its value after the IFD), and
// an Exif IFD with an exposure time; the edit then damages it.
Bytes ExifTiff(const std::function<void(Bytes&)>& edit = nullptr) {
  test::TiffIfd exif;
  exif.Rational(0x829A, {{1, 250}}, false);
  test::TiffIfd ifd0;
  ifd0.Ascii(0x010F, "Maker");
  ifd0.Ascii(0x0110, "A model name longer than four bytes");
  ifd0.Long(0x8769, {0});
  const uint32_t exifAt = 8 + ifd0.Size();
  ifd0.Long(0x8769, {exifAt});
  Bytes tiff = {'I', 'I', 42, 0};
  test::PutU32(tiff, 8);
  ifd0.Write(tiff, 8);
  exif.Write(tiff, exifAt);
  if (edit) edit(tiff);
  return tiff;
}

void PutU16At(Bytes& b, size_t at, uint16_t v) { b[at] = v & 0xFF, b[at + 1] = v >> 8; }
void PutU32At(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// What the reader checks itself (values, further IFDs, IFD1) passes; what it does not
// (IFD0's entries and the offset behind them) must lie inside.
TEST(ExifReaderStaysInside, IfdZerosEntriesAndNextOffsetInsideTheSegment) {
  // IFD0 at 8: its count at 8, its entries from 10 (make, model, Exif pointer), the next
  // IFD's offset at 46.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> edit;
    bool inside;
  };
  const Case cases[] = {
      {"whole", nullptr, true},
      {"more entries than the segment holds", [](Bytes& t) { PutU16At(t, 8, 0xFF7F); }, false},
      {"as many entries as fit before the end", [](Bytes& t) { PutU16At(t, 8, static_cast<uint16_t>((t.size() - 14) / 12)); }, true},
      {"one entry more", [](Bytes& t) { PutU16At(t, 8, static_cast<uint16_t>((t.size() - 14) / 12 + 1)); }, false},
      {"IFD0 in the last byte", [](Bytes& t) { PutU32At(t, 4, static_cast<uint32_t>(t.size() - 1)); }, false},
      {"IFD0 past the end: refused by the reader", [](Bytes& t) { PutU32At(t, 4, 0xFFFFFFF0u); }, true},
      {"the model's value past the end: skipped by it", [](Bytes& t) { PutU32At(t, 22 + 8, 0x7FFFFFF0u); }, true},
      {"the Exif IFD past the end: skipped by it", [](Bytes& t) { PutU32At(t, 34 + 8, 0x7FFFFFF0u); }, true},
      {"the next IFD past the end: ignored by it", [](Bytes& t) { PutU32At(t, 46, 0x7FFFFFF0u); }, true},
      {"no TIFF header: refused by it", [](Bytes& t) { t[0] = 'X'; }, true},
      {"shorter than a TIFF header", [](Bytes& t) { t.resize(6); }, false},
  };
  for (const Case& c : cases) {
    const Bytes tiff = ExifTiff(c.edit);
    EXPECT_EQ(ExifReaderStaysInside(tiff.data(), tiff.size()), c.inside) << c.what;
  }
}

// The position of IFD0's entry count in a fixture JPEG's Exif segment.
size_t Ifd0CountAt(const Bytes& jpeg) {
  for (size_t at = 2; at + 10 < jpeg.size(); ++at)
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xE1 && std::string(jpeg.begin() + at + 4, jpeg.begin() + at + 8) == "Exif")
      return at + 10 + 8;  // the TIFF header after "Exif\0\0", IFD0 at 8
  return 0;
}

// A JPEG named as a RAW file, and a DNG whose JPEG preview carries the Exif: FreeImage's
// JPEG decoder read the offset behind IFD0's entries far past the segment when their count
// is damaged, and crashed. Both now fail as damaged; the whole files still convert.
TEST(ExifReaderStaysInside, DamagedExifFailsTheFileInsteadOfTheDecoder) {
  test::ScratchDir dir;
  Bytes jpeg = test::GradientJpeg(64, 48, {6, "Nikon", "D70s"});
  const size_t count = Ifd0CountAt(jpeg);
  ASSERT_GT(count, 0u);
  EXPECT_TRUE(JpegExifReadable(jpeg.data(), jpeg.size()));
  ASSERT_TRUE(test::WriteFileBytes(dir / "whole.nef", jpeg));
  jpeg[count] = 0x7F, jpeg[count + 1] = 0xFF;  // 65407 entries, little-endian
  EXPECT_FALSE(JpegExifReadable(jpeg.data(), jpeg.size()));
  ASSERT_TRUE(test::WriteFileBytes(dir / "broken.nef", jpeg));
  EXPECT_TRUE(JpegFileExifReadable(dir / "whole.nef"));
  EXPECT_FALSE(JpegFileExifReadable(dir / "broken.nef"));

  test::DngOptions options;
  options.withPreview = true;
  options.previewWidth = 64, options.previewHeight = 48;
  options.orientation = 1;  // the preview gets an Exif segment
  Bytes dng = test::BuildDng(options);
  ASSERT_TRUE(test::WriteFileBytes(dir / "whole.dng", dng));
  const size_t previewCount = Ifd0CountAt(dng);
  ASSERT_GT(previewCount, 0u);
  dng[previewCount] = 0x7F, dng[previewCount + 1] = 0xFF;
  ASSERT_TRUE(test::WriteFileBytes(dir / "broken.dng", dng));

  struct Case {
    const char* name;
    int32_t rawLoadAs;
    const char* reason;
  };
  const Case cases[] = {
      {"whole.nef", kRawLoadAsAuto, ""},
      {"broken.nef", kRawLoadAsAuto, "the file is damaged (its Exif data are broken)"},
      {"whole.dng", kRawLoadAsAuto, ""},
      {"whole.dng", kRawLoadAs24, ""},
      {"broken.dng", kRawLoadAsAuto, "the file is damaged (its embedded preview is broken)"},
      {"broken.dng", kRawLoadAs24, "the file is damaged (its embedded preview is broken)"},
  };
  for (const Case& c : cases) {
    Settings s = test::CommandLineSettings();
    s.RawLoadAs = c.rawLoadAs;
    Image image;
    EXPECT_EQ(LoadHeard(dir / c.name, s, image).reason, c.reason) << c.name << " RawLoadAs " << c.rawLoadAs;
  }
}

}  // namespace
}  // namespace rv
