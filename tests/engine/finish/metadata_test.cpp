/*
 * Checks that the orientation recorded in an image's metadata agrees with its pixels once they
 * have been turned upright on loading. The file-based tests write a small JPEG, load it with
 * rotation, apply the metadata functions and read the tags back from the bitmap or from a saved
 * copy. The last two attach a raw Exif block or an XMP packet to a blank bitmap and compare the
 * patched bytes. Tags other than the orientation must come through unchanged.
 */
#include "engine/finish/metadata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/image.h"
#include "support/exif_probe.h"
#include "support/files.h"
#include "support/jpeg_fixture.h"

namespace rv {
namespace {

Image LoadUprightJpeg(const std::string& path) {
  return Image(FreeImage_Load(FIF_JPEG, path.c_str(), JPEG_ACCURATE | JPEG_EXIFROTATE));
}

std::string SaveAndReload(FIBITMAP* image, const test::ScratchDir& dir) {
  const std::string out = dir / "out.jpg";
  // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value and so
  // need a void function. The 90 is the JPEG quality.
  EXPECT_TRUE(FreeImage_Save(FIF_JPEG, image, out.c_str(), 90));
  return out;
}

// The fault being mended: the pixels come out upright, the tag still says 6.
TEST(Orientation, FreeImageKeepsTheTagAfterTurningThePixels) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteFileBytes(dir / "in.jpg", test::GradientJpeg(64, 48, {6, "Nikon", "D70s"})));
  const Image image = LoadUprightJpeg(dir / "in.jpg");
  ASSERT_TRUE(image);
  // Orientation 6 is a quarter turn, so the 64x48 picture comes out 48 wide, which shows that the
  // pixels were turned.
  EXPECT_EQ(image.Width(), 48u);
  EXPECT_EQ(test::OrientationOf(image.get()), 6);
  EXPECT_EQ(test::JpegOrientation(SaveAndReload(image.get(), dir)), 6);
}

TEST(Orientation, CopyBackUprightSavesOrientationOneAndKeepsTheOtherTags) {
  for (int orientation : {3, 6, 8}) {
    test::ScratchDir dir;
    ASSERT_TRUE(test::WriteFileBytes(dir / "in.jpg", test::GradientJpeg(64, 48, {orientation, "Nikon", "D70s"})));
    const Image loaded = LoadUprightJpeg(dir / "in.jpg");
    ASSERT_TRUE(loaded);
    const MetadataHolder holder(loaded.get());
    const Image converted(FreeImage_ConvertTo24Bits(loaded.get()));  // a new bitmap without metadata
    holder.CopyBackUpright(converted.get());
    EXPECT_EQ(test::OrientationOf(converted.get()), 1);
    const std::string out = SaveAndReload(converted.get(), dir);
    EXPECT_EQ(test::JpegOrientation(out), 1) << orientation;
    EXPECT_EQ(test::JpegExifText(out, "Make"), "Nikon");
    EXPECT_EQ(test::JpegExifText(out, "Model"), "D70s");
  }
}

TEST(Orientation, NoOrientationTagIsAdded) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteFileBytes(dir / "in.jpg", test::GradientJpeg(16, 16, {0, "Canon", ""})));
  const Image image = LoadUprightJpeg(dir / "in.jpg");
  MakeOrientationUpright(image.get());
  // -1 stands for no tag here: the call must not create an orientation where there was none.
  EXPECT_EQ(test::OrientationOf(image.get()), -1);
  EXPECT_EQ(test::JpegExifText(SaveAndReload(image.get(), dir), "Make"), "Canon");
  MakeOrientationUpright(nullptr);  // a missing image is left alone
}

TEST(Orientation, BigEndianRawExifBlockIsPatched) {
  // The value sits at byte 24: 6 bytes of Exif prefix, 8 of TIFF header, 2 of entry count and 8 of
  // tag, type and count.
  const uint8_t block[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                           0, 1,                                    // one entry
                           0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 8, 0, 0,  // Orientation SHORT 1 = 8
                           0, 0, 0, 0};
  const Image image(FreeImage_Allocate(4, 4, 24));
  FITAG* tag = FreeImage_CreateTag();
  FreeImage_SetTagKey(tag, "ExifRaw");
  FreeImage_SetTagType(tag, FIDT_BYTE);
  FreeImage_SetTagCount(tag, sizeof block);
  FreeImage_SetTagLength(tag, sizeof block);
  FreeImage_SetTagValue(tag, block);
  FreeImage_SetMetadata(FIMD_EXIF_RAW, image.get(), "ExifRaw", tag);
  // SetMetadata stores its own clone, so the local tag is freed here and the pointer can be reused
  // below.
  FreeImage_DeleteTag(tag);
  MakeOrientationUpright(image.get());
  ASSERT_TRUE(FreeImage_GetMetadata(FIMD_EXIF_RAW, image.get(), "ExifRaw", &tag));
  const auto* patched = static_cast<const uint8_t*>(FreeImage_GetTagValue(tag));
  // Big-endian order puts the 1 in the second byte.
  EXPECT_EQ(patched[24], 0);
  EXPECT_EQ(patched[25], 1);
  EXPECT_EQ(std::memcmp(patched, block, 24), 0);
}

TEST(Orientation, XmpOrientationBecomesOne) {
  const Image image(FreeImage_Allocate(4, 4, 24));
  const std::string xmp = R"(<x:xmpmeta><rdf:Description tiff:Orientation="6" tiff:Make="X"/>)"
                          R"(<tiff:Orientation>8</tiff:Orientation></x:xmpmeta>)";
  FITAG* tag = FreeImage_CreateTag();
  FreeImage_SetTagKey(tag, "XMLPacket");
  FreeImage_SetTagType(tag, FIDT_ASCII);
  FreeImage_SetTagCount(tag, xmp.size());
  FreeImage_SetTagLength(tag, xmp.size());
  FreeImage_SetTagValue(tag, xmp.data());
  FreeImage_SetMetadata(FIMD_XMP, image.get(), "XMLPacket", tag);
  FreeImage_DeleteTag(tag);
  MakeOrientationUpright(image.get());
  ASSERT_TRUE(FreeImage_GetMetadata(FIMD_XMP, image.get(), "XMLPacket", &tag));
  // The packet was stored without a terminating zero, so its length must come from the tag.
  const std::string patched(static_cast<const char*>(FreeImage_GetTagValue(tag)), FreeImage_GetTagLength(tag));
  EXPECT_EQ(patched, R"(<x:xmpmeta><rdf:Description tiff:Orientation="1" tiff:Make="X"/>)"
                     R"(<tiff:Orientation>1</tiff:Orientation></x:xmpmeta>)");
}

}  // namespace
}  // namespace rv
