#include "engine/finish/metadata_truth.h"

#include <array>
#include <string>
#include <string_view>

#include "formats/product.h"

namespace rv {
namespace {

// IFDs of a RAW file that hold its other images: thumbnails, previews, the raw data.
constexpr std::array kImageGroups = {"Thumbnail", "Image2", "Image3", "SubImage1", "SubImage2",
                                     "SubImage3", "SubImage4", "SubImage5", "SubImage6", "SubImage7",
                                     "SubImage8", "SubImage9", "SubThumb1", "NikonPreview"};

// IFD0 tags that describe how the RAW file stores its pixels, not the picture. A JPEG
// records its size in the frame header and in PixelX/YDimension, never in IFD0.
constexpr std::array<uint16_t, 36> kStructureTags = {
    0x00FE, 0x00FF, 0x0100, 0x0101, 0x0102, 0x0103, 0x0106, 0x0107, 0x0108, 0x0109, 0x010A, 0x0111, 0x0115,
    0x0116, 0x0117, 0x0118, 0x0119, 0x011C, 0x013D, 0x0142, 0x0143, 0x0144, 0x0145, 0x014A,
    0x0152, 0x0153, 0x015B, 0x0200, 0x0201, 0x0202, 0x0211, 0x0212, 0x0214, 0x02BC, 0x83BB, 0x8649};
// 0x02BC, 0x83BB and 0x8649 are the XMP, IPTC and Photoshop blocks of a TIFF: the JPEG
// carries XMP and IPTC in their own segments. 0x8773 is the ICC profile of the RAW data.
constexpr uint16_t kIccProfileTag = 0x8773;

// The DNG tags run from DNGVersion to the profile gain tables; these few describe the
// camera rather than the raw data.
constexpr uint16_t kFirstDngTag = 0xC612, kLastDngTag = 0xCD3F;
constexpr std::array<uint16_t, 5> kDescriptiveDngTags = {0xC614, 0xC615, 0xC62F, 0xC630, 0xC68B};

constexpr std::array kDecoderInventions = {"Exif.Image.Software", "Exif.Image.Artist",
                                           "Exif.Image.ImageDescription", "Exif.Image.XResolution",
                                           "Exif.Image.YResolution", "Exif.Image.ResolutionUnit"};

// The RAW decoder's own Exif block names dcraw as the Software, whatever the file says.
constexpr std::string_view kDecoderSoftware = "dcraw v";

// Offsets of private directories that Exiv2 copies as plain numbers: once it lays the
// block out anew they point at other data. A maker's own directory it does understand
// (most maker notes) it moves with their contents.
struct DirectoryPointer {
  const char* group;
  uint16_t tag;
};
constexpr std::array<DirectoryPointer, 2> kUnfollowedPointers = {{
    {"Image", 0x8290},   // Kodak's IFD (Kodak DC50 and other KDC files)
    {"Nikon3", 0x0E10},  // Nikon's scan IFD (Nikon D70s)
}};
// The pointers to the directories Exiv2 builds itself: it writes them afresh.
constexpr std::array kFollowedPointers = {"Exif.Image.ExifTag", "Exif.Image.GPSTag", "Exif.Photo.InteroperabilityTag",
                                          "Exif.Image.SubIFDs"};

template <typename List, typename Value>
bool Contains(const List& list, const Value& value) {
  for (const auto& item : list)
    if (item == value) return true;
  return false;
}

template <typename Data, typename Predicate>
bool EraseIf(Data& data, Predicate&& drop) {
  bool erased = false;
  for (auto it = data.begin(); it != data.end();) {
    if (drop(*it)) {
      it = data.erase(it);
      erased = true;
    } else {
      ++it;
    }
  }
  return erased;
}

// A GPS position without its N/S and E/W letters is no position (the RAW decoder rebuilds
// some without them): the whole GPS block goes.
bool DropGpsWithoutLetters(Exiv2::ExifData& exif) {
  const auto letter = [&](const char* key, std::string_view allowed) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end()) return false;
    const std::string value = it->toString();
    return value.size() == 1 && allowed.find(value[0]) != std::string_view::npos;
  };
  if (letter("Exif.GPSInfo.GPSLatitudeRef", "NS") && letter("Exif.GPSInfo.GPSLongitudeRef", "EW")) return false;
  return EraseIf(exif, [](const Exiv2::Exifdatum& d) { return d.groupName() == "GPSInfo"; });
}

// Sets key to value where the tag is there, or where it is missing and value says more
// than its absence would; true when that changed anything.
template <typename Value>
bool SetTag(Exiv2::ExifData& exif, const char* key, const Value& value, bool addMissing) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end()) {
    if (!addMissing) return false;
    exif[key] = value;
    return true;
  }
  Exiv2::ExifData single;  // the value as the tag would hold it, to compare
  single[key] = value;
  if (it->typeId() == single.begin()->typeId() && it->toString() == single.begin()->toString()) return false;
  *it = value;
  return true;
}

}  // namespace

bool IsRawOnly(const Exiv2::Exifdatum& datum) {
  const std::string group = datum.groupName();
  const std::string name = datum.tagName();
  if (Contains(kImageGroups, group)) return true;
  if (name.rfind("CFA", 0) == 0 && (group == "Image" || group == "Photo")) return true;
  if (Exiv2::ExifTags::isMakerGroup(group))  // the maker's own thumbnails and previews
    return name.find("Thumbnail") != std::string::npos || name.find("Preview") != std::string::npos;
  if (group != "Image") return false;
  const uint16_t tag = datum.tag();
  if (Contains(kStructureTags, tag) || tag == kIccProfileTag) return true;
  return tag >= kFirstDngTag && tag <= kLastDngTag && !Contains(kDescriptiveDngTags, tag);
}

bool IsDecoderInvention(const std::string& key) { return Contains(kDecoderInventions, key); }

bool DropDirectoriesExiv2CannotMove(Exiv2::ExifData& exif) {
  return EraseIf(exif, [](const Exiv2::Exifdatum& d) {
    if (d.typeId() == Exiv2::tiffIfd || d.typeId() == Exiv2::tiffIfd8) return !Contains(kFollowedPointers, d.key());
    for (const DirectoryPointer& pointer : kUnfollowedPointers)
      if (d.tag() == pointer.tag && d.groupName() == pointer.group) return true;
    return false;
  });
}

bool MakeExifTrue(Exiv2::ExifData& exif, const SavedPicture& picture) {
  bool changed = DropGpsWithoutLetters(exif);
  if (picture.roundTrip) {
    changed |= SetTag(exif, "Exif.Image.Orientation", picture.orientation, picture.orientation != 1);
    const auto software = exif.findKey(Exiv2::ExifKey("Exif.Image.Software"));
    if (software != exif.end() && software->toString().rfind(kDecoderSoftware, 0) == 0) {
      software->setValue(ProgramTitle());
      changed = true;
    }
    return changed;
  }
  EraseIf(exif, IsRawOnly);
  DropDirectoriesExiv2CannotMove(exif);
  SetTag(exif, "Exif.Image.Orientation", picture.orientation, picture.orientation != 1);
  exif["Exif.Photo.PixelXDimension"] = uint32_t{picture.width};
  exif["Exif.Photo.PixelYDimension"] = uint32_t{picture.height};
  exif["Exif.Image.Software"] = ProgramTitle();
  return true;
}

void MakeXmpTrue(Exiv2::XmpData& xmp, const SavedPicture& picture) {
  const auto setIfPresent = [&](const char* key, const std::string& value) {
    const auto it = xmp.findKey(Exiv2::XmpKey(key));
    if (it != xmp.end()) it->setValue(value);
  };
  setIfPresent("Xmp.tiff.Orientation", std::to_string(picture.orientation));
  if (picture.roundTrip) return;
  EraseIf(xmp, [](const Exiv2::Xmpdatum& d) {
    static constexpr std::array structure = {"BitsPerSample", "Compression", "PhotometricInterpretation",
                                             "SamplesPerPixel", "PlanarConfiguration", "YCbCrSubSampling"};
    if (d.groupName() == "tiff" && Contains(structure, d.tagName())) return true;
    return d.key().rfind("Xmp.xmp.Thumbnails", 0) == 0;
  });
  setIfPresent("Xmp.tiff.ImageWidth", std::to_string(picture.width));
  setIfPresent("Xmp.tiff.ImageLength", std::to_string(picture.height));
  setIfPresent("Xmp.exif.PixelXDimension", std::to_string(picture.width));
  setIfPresent("Xmp.exif.PixelYDimension", std::to_string(picture.height));
  setIfPresent("Xmp.tiff.Software", ProgramTitle());
}

}  // namespace rv
