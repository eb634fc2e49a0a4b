// What the one metadata function mends, on Exif made in memory.
#include "engine/finish/metadata_truth.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/product.h"

namespace rv {
namespace {

bool Has(const Exiv2::ExifData& exif, const Exiv2::ExifKey& key) { return exif.findKey(key) != exif.end(); }

std::string Value(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  return it == exif.end() ? std::string() : it->toString();
}

struct GpsCase {
  const char* name;
  const char* latitudeRef;   // nullptr: no tag
  const char* longitudeRef;
  bool kept;
};

// A position without its N/S and E/W letters is no position (the RAW decoder garbles them in
// a Sony ARW): the GPS block goes, in a round trip as in a full rewrite.
TEST(MakeExifTrue, AGpsBlockWithoutItsLettersGoes) {
  for (const GpsCase& c : {GpsCase{"NorthEast", "N", "E", true}, GpsCase{"SouthWest", "S", "W", true},
                           GpsCase{"GarbledLatitude", "\xB4" "B", "E", false}, GpsCase{"EmptyLongitude", "N", "", false},
                           GpsCase{"NoLongitudeLetter", "N", nullptr, false}, GpsCase{"Swapped", "E", "N", false}}) {
    for (const bool roundTrip : {true, false}) {
      Exiv2::ExifData exif;
      exif["Exif.Image.Make"] = "Sony";
      Exiv2::URationalValue latitude;
      latitude.read("34/1 0/1 25385/1000");
      exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
      exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude"), &latitude);
      exif["Exif.GPSInfo.GPSAltitudeRef"] = uint8_t{0};
      if (c.latitudeRef) exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string(c.latitudeRef);
      if (c.longitudeRef) exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string(c.longitudeRef);
      EXPECT_EQ(MakeExifTrue(exif, SavedPicture{1, 8, 6, roundTrip}), !c.kept || !roundTrip) << c.name;
      EXPECT_EQ(Has(exif, Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude")), c.kept) << c.name << " roundTrip " << roundTrip;
      EXPECT_EQ(Has(exif, Exiv2::ExifKey("Exif.GPSInfo.GPSAltitudeRef")), c.kept) << c.name << " roundTrip " << roundTrip;
      EXPECT_EQ(Value(exif, "Exif.Image.Make"), "Sony") << c.name;
    }
  }
}

struct SoftwareCase {
  const char* name;
  const char* software;  // nullptr: no tag
  const char* written;   // "" : no tag
};

// A round trip names this program only where the RAW decoder had put its own name.
TEST(MakeExifTrue, TheRoundTripReplacesOnlyTheDecodersOwnSoftware) {
  const std::string program = ProgramTitle();
  for (const SoftwareCase& c : {SoftwareCase{"Decoder", "dcraw v9.26", program.c_str()},
                                SoftwareCase{"Camera", "Capture NX 1.0.0 M", "Capture NX 1.0.0 M"},
                                SoftwareCase{"None", nullptr, ""}}) {
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = uint16_t{1};
    if (c.software) exif["Exif.Image.Software"] = std::string(c.software);
    EXPECT_EQ(MakeExifTrue(exif, SavedPicture{1, 0, 0, true}), c.software && c.written == program) << c.name;
    EXPECT_EQ(Value(exif, "Exif.Image.Software"), c.written) << c.name;
    EXPECT_EQ(Value(exif, "Exif.Image.Orientation"), "1") << c.name;
  }
}

// Offsets of a maker's private directory that Exiv2 keeps as plain numbers would point at
// other data once the block is laid out anew (Kodak DC50, Nikon D70s): they go; the rest stays.
TEST(MakeExifTrue, PrivateDirectoriesExiv2CannotMoveGo) {
  Exiv2::ExifData exif;
  exif["Exif.Image.Make"] = "NIKON CORPORATION";
  const Exiv2::ExifKey kodak(0x8290, "Image"), nikonScan(0x0E10, "Nikon3"), anyIfd(0x9999, "Image");
  const Exiv2::ULongValue offset(1164);
  const Exiv2::ULongValue ifd(5698, Exiv2::tiffIfd);  // TIFF's own type for a directory's offset
  exif.add(kodak, &offset);
  exif.add(nikonScan, &offset);
  exif.add(anyIfd, &ifd);
  exif["Exif.Nikon3.ShutterCount"] = uint32_t{2870};
  ASSERT_TRUE(Has(exif, kodak) && Has(exif, nikonScan) && Has(exif, anyIfd));
  MakeExifTrue(exif, SavedPicture{1, 8, 6});
  EXPECT_FALSE(Has(exif, kodak));
  EXPECT_FALSE(Has(exif, nikonScan));
  EXPECT_FALSE(Has(exif, anyIfd));
  EXPECT_EQ(Value(exif, "Exif.Nikon3.ShutterCount"), "2870");
  EXPECT_EQ(Value(exif, "Exif.Image.Make"), "NIKON CORPORATION");
}

}  // namespace
}  // namespace rv
