#include "engine/finish/metadata.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// Rewrites IFD0's Orientation in an "Exif\0\0" + TIFF block; false when there is none.
bool PatchExifBlock(std::vector<uint8_t>& block) {
  constexpr size_t kSignature = 6;
  if (block.size() < kSignature + 8 || std::memcmp(block.data(), "Exif\0\0", kSignature) != 0) return false;
  uint8_t* tiff = block.data() + kSignature;
  const size_t size = block.size() - kSignature;
  const bool big = tiff[0] == 'M' && tiff[1] == 'M';
  if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) return false;
  auto u16 = [&](size_t at) { return big ? (tiff[at] << 8 | tiff[at + 1]) : (tiff[at + 1] << 8 | tiff[at]); };
  auto u32 = [&](size_t at) { return big ? uint32_t(u16(at)) << 16 | u16(at + 2) : uint32_t(u16(at + 2)) << 16 | u16(at); };
  if (u16(2) != 42) return false;
  const size_t ifd = u32(4);
  if (ifd > size - 2) return false;
  for (size_t i = 0, count = u16(ifd); i < count; ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    if (entry + 12 > size) return false;
    if (u16(entry) == kOrientationTag && u16(entry + 2) == FIDT_SHORT && u32(entry + 4) == 1) {
      tiff[entry + 8] = big ? 0 : kUpright;
      tiff[entry + 9] = big ? kUpright : 0;
      return true;
    }
  }
  return false;
}

void SetRawExifOrientation(FIBITMAP* image) {
  FITAG* tag = nullptr;
  if (!FreeImage_GetMetadata(FIMD_EXIF_RAW, image, "ExifRaw", &tag) || !FreeImage_GetTagValue(tag)) return;
  const auto* value = static_cast<const uint8_t*>(FreeImage_GetTagValue(tag));
  std::vector<uint8_t> block(value, value + FreeImage_GetTagLength(tag));
  if (!PatchExifBlock(block)) return;
  FITAG* patched = FreeImage_CloneTag(tag);
  if (!patched) return;
  FreeImage_SetTagValue(patched, block.data());
  FreeImage_SetMetadata(FIMD_EXIF_RAW, image, "ExifRaw", patched);
  FreeImage_DeleteTag(patched);
}

// tiff:Orientation="6" or <tiff:Orientation>6</tiff:Orientation> becomes 1.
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
  SetRawExifOrientation(image);
  SetXmpOrientation(image);
}

}  // namespace rv
