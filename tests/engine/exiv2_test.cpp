// The calls whose form differs between Exiv2 0.27 and 0.28, on either.
#include "engine/exiv2.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "support/jpeg_fixture.h"

namespace rv {
namespace {

TEST(Exiv2, OpensAJpegInMemoryAndRefusesWhatIsNoImage) {
  exiv2::Prepare();
  const test::Bytes jpeg = test::GradientJpeg(16, 8, {6, "Nikon", "D70s"});
  const exiv2::ImagePtr image = exiv2::Open(jpeg.data(), jpeg.size());
  ASSERT_TRUE(image);
  // Opening does not parse the tags; exifData is empty until this call.
  image->readMetadata();
  const Exiv2::ExifData& exif = image->exifData();
  const auto make = exif.findKey(Exiv2::ExifKey("Exif.Image.Make"));
  // A missing key comes back as end(), which must not be dereferenced below.
  ASSERT_NE(make, exif.end());
  EXPECT_EQ(make->toString(), "Nikon");

  const std::string text = "not a picture at all";
  // Text matches no image type. The check names std::exception because it is a base of the
  // library's error class in both versions.
  EXPECT_THROW(exiv2::Open(reinterpret_cast<const Exiv2::byte*>(text.data()), text.size()), std::exception);
}

// 0.27 exposes a DataBuf's members, 0.28 only its accessors; both give the same bytes.
TEST(Exiv2, ABufferGivesItsBytes) {
  Exiv2::IptcData iptc;
  iptc["Iptc.Application2.Caption"] = "Harbour at dawn";
  // A null block of length 0 means there is no earlier resource data to merge, so the result is
  // built from the caption alone.
  const Exiv2::DataBuf irb = Exiv2::Photoshop::setIptcIrb(nullptr, 0, iptc);
  // Guards the four-byte signature check below.
  ASSERT_GT(exiv2::Size(irb), 4u);
  const std::string bytes(reinterpret_cast<const char*>(exiv2::Data(irb)), exiv2::Size(irb));
  EXPECT_EQ(bytes.compare(0, 4, "8BIM"), 0);
  EXPECT_NE(bytes.find("Harbour at dawn"), std::string::npos);
  EXPECT_EQ(exiv2::Size(Exiv2::DataBuf()), 0u);
}

}  // namespace
}  // namespace rv
