#include "engine/finish/metadata.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "engine/finish/metadata_truth.h"

namespace rv {
namespace {

constexpr WORD kOrientationTag = 0x0112;
constexpr WORD kUpright = 1;

void SetMainOrientation(FIBITMAP* image) {
  FITAG* existing = nullptr;
  if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, image, "Orientation", &existing)) return;
  FITAG* tag = FreeImage_CreateTag();
  if (!tag) return;
  FreeImage_SetTagKey(tag, "Orientation");
  FreeImage_SetTagID(tag, kOrientationTag);
  FreeImage_SetTagType(tag, FIDT_SHORT);
  FreeImage_SetTagCount(tag, 1);
  FreeImage_SetTagLength(tag, sizeof(WORD));
  FreeImage_SetTagValue(tag, &kUpright);
  FreeImage_SetMetadata(FIMD_EXIF_MAIN, image, "Orientation", tag);
  FreeImage_DeleteTag(tag);
}

// Exiv2's in-place write of tiff for exif; false when it has to write the block anew (into rebuilt).
// (exif by value: Exiv2 0.28 edits the one it is given.)
bool EncodeInPlace(std::vector<uint8_t>& tiff, Exiv2::ByteOrder order, Exiv2::ExifData exif,
                   Exiv2::Blob& rebuilt) {
  return Exiv2::ExifParser::encode(rebuilt, tiff.data(), tiff.size(), order, exif) == Exiv2::wmNonIntrusive;
}

// FreeImage's Exif block ("Exif\0\0" and a TIFF structure) made true through Exiv2. Where only
// values change, Exiv2 edits the block in place; where tags go, it writes the block anew.
// False when nothing needed changing or Exiv2 cannot read the block.
bool MakeExifBlockTrue(std::vector<uint8_t>& block) {
  constexpr size_t kSignature = 6;
  if (block.size() < kSignature + 8 || std::memcmp(block.data(), "Exif\0\0", kSignature) != 0) return false;
  try {
    exiv2::Prepare();
    const std::vector<uint8_t> original(block.begin() + kSignature, block.end());
    Exiv2::ExifData exif;
    const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(exif, original.data(), original.size());
    const Exiv2::ExifData unchanged = exif;
    if (order == Exiv2::invalidByteOrder || !MakeExifTrue(exif, SavedPicture{1, 0, 0, true})) return false;
    std::vector<uint8_t> tiff = original;
    Exiv2::Blob rebuilt;
    if (EncodeInPlace(tiff, order, exif, rebuilt)) {
      // The in-place write also recounts a maker note as Exiv2 sizes it, which can make it
      // overlap the tags after it: what it changes without any edit is put back.
      std::vector<uint8_t> untouched = original;
      Exiv2::Blob unused;
      if (EncodeInPlace(untouched, order, unchanged, unused))
        for (size_t i = 0; i < tiff.size(); ++i)
          if (untouched[i] != original[i]) tiff[i] = original[i];
    } else {
      if (DropDirectoriesExiv2CannotMove(exif)) {  // laid out anew: such offsets would point elsewhere
        std::vector<uint8_t> source = original;
        rebuilt.clear();
        if (EncodeInPlace(source, order, exif, rebuilt)) rebuilt.assign(source.begin(), source.end());
      }
      tiff.assign(rebuilt.begin(), rebuilt.end());
    }
    block.resize(kSignature);
    block.insert(block.end(), tiff.begin(), tiff.end());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void SetRawExifTrue(FIBITMAP* image) {
  FITAG* tag = nullptr;
  if (!FreeImage_GetMetadata(FIMD_EXIF_RAW, image, "ExifRaw", &tag) || !FreeImage_GetTagValue(tag)) return;
  const auto* value = static_cast<const uint8_t*>(FreeImage_GetTagValue(tag));
  std::vector<uint8_t> block(value, value + FreeImage_GetTagLength(tag));
  if (!MakeExifBlockTrue(block)) return;
  FITAG* patched = FreeImage_CloneTag(tag);
  if (!patched) return;
  FreeImage_SetTagLength(patched, static_cast<DWORD>(block.size()));
  FreeImage_SetTagCount(patched, static_cast<DWORD>(block.size()));
  FreeImage_SetTagValue(patched, block.data());
  FreeImage_SetMetadata(FIMD_EXIF_RAW, image, "ExifRaw", patched);
  FreeImage_DeleteTag(patched);
}

// tiff:Orientation="6" or <tiff:Orientation>6</tiff:Orientation> becomes 1. FreeImage writes the
// packet as it was read; a text edit keeps the packet's own form, where Exiv2 would write it
// anew (and cannot read every packet cameras and editors leave).
bool PatchXmp(std::string& xmp) {
  bool changed = false;
  const std::string name = "tiff:Orientation";
  for (size_t at = xmp.find(name); at != std::string::npos; at = xmp.find(name, at + 1)) {
    size_t digits = at + name.size();
    if (xmp.compare(digits, 2, "=\"") == 0) digits += 2;
    else if (xmp.compare(digits, 1, ">") == 0) digits += 1;
    else continue;
    size_t end = digits;
    while (end < xmp.size() && xmp[end] >= '0' && xmp[end] <= '9') ++end;
    if (end == digits || xmp.compare(digits, end - digits, "1") == 0) continue;
    xmp.replace(digits, end - digits, "1");
    changed = true;
  }
  return changed;
}

void SetXmpOrientation(FIBITMAP* image) {
  FITAG* tag = nullptr;
  if (!FreeImage_GetMetadata(FIMD_XMP, image, "XMLPacket", &tag) || !FreeImage_GetTagValue(tag)) return;
  const auto* value = static_cast<const char*>(FreeImage_GetTagValue(tag));
  const DWORD length = FreeImage_GetTagLength(tag);
  std::string xmp(value, strnlen(value, length));
  const bool terminated = xmp.size() < length;  // keep the packet's own form
  if (!PatchXmp(xmp)) return;
  FITAG* patched = FreeImage_CloneTag(tag);
  if (!patched) return;
  const DWORD patchedLength = static_cast<DWORD>(xmp.size() + (terminated ? 1 : 0));
  FreeImage_SetTagLength(patched, patchedLength);
  FreeImage_SetTagCount(patched, patchedLength);
  FreeImage_SetTagValue(patched, xmp.c_str());
  FreeImage_SetMetadata(FIMD_XMP, image, "XMLPacket", patched);
  FreeImage_DeleteTag(patched);
}

}  // namespace

MetadataHolder::MetadataHolder(FIBITMAP* image) : holder_(FreeImage_AllocateT(FIT_BITMAP, 10, 10, 8)) {
  if (holder_ && image) FreeImage_CloneMetadata(holder_, image);
}

MetadataHolder::~MetadataHolder() {
  if (holder_) FreeImage_Unload(holder_);
}

void MetadataHolder::CopyBackUpright(FIBITMAP* image) const {
  if (!image) return;
  if (holder_) FreeImage_CloneMetadata(image, holder_);
  MakeOrientationUpright(image);
}

void MakeOrientationUpright(FIBITMAP* image) {
  if (!image) return;
  SetMainOrientation(image);
  SetRawExifTrue(image);
  SetXmpOrientation(image);
}

}  // namespace rv
