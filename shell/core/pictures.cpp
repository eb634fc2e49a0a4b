/*
 * Keeps the window's pictures as PNG bytes in one process-wide map from image number to slot.
 * LoadDefaultImages fills the slots and SetPicturePng overwrites them one at a time, so the
 * defaults have to be loaded before a theme. PicturePng hands out either the stored bytes or a
 * square of a wanted size, and FreeImage does the decoding and scaling. PngSize reads the
 * dimensions from the header alone, which lets oversized pictures be refused before they are
 * decoded.
 */
#include "shell/core/pictures.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/image.h"
#include "formats/product.h"

namespace rv {

namespace {

// A theme picture is an icon or a button; anything larger is refused before decoding, so
// a small file cannot unpack into a huge bitmap.
constexpr int kMaxPictureSide = 1024;

// An empty builtIn marks a replaced picture; IsBuiltInPicture and the sized PicturePng both rely
// on that.
struct Slot {
  PngBytes png;
  std::string builtIn;  // the built-in picture's name while no theme has replaced it
};

std::map<int, Slot>& Store() {
  static std::map<int, Slot> store;
  return store;
}

struct MemoryDeleter {
  void operator()(FIMEMORY* m) const { FreeImage_CloseMemory(m); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryDeleter>;

// Gives an empty Image for a bad header, a zero side or a side over the limit: 1024 x 16 passes,
// 1025 x 16 does not.
Image Decode(const PngBytes& png) {
  const PictureSize size = PngSize(png);
  if (size.width <= 0 || size.height <= 0 || size.width > kMaxPictureSide || size.height > kMaxPictureSide) return {};
  // FreeImage reads straight from this buffer, so png must outlive the stream; the cast only
  // satisfies its non-const parameter.
  Memory memory(FreeImage_OpenMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size())));
  return memory ? Image(FreeImage_LoadFromMemory(FIF_PNG, memory.get())) : Image();
}

PngBytes Encode(const Image& image) {
  Memory memory(FreeImage_OpenMemory());
  if (!memory || !FreeImage_SaveToMemory(FIF_PNG, image.get(), memory.get())) return {};
  BYTE* data = nullptr;
  DWORD length = 0;
  if (!FreeImage_AcquireMemory(memory.get(), &data, &length)) return {};
  // The acquired pointer belongs to the stream, so the bytes are copied before Memory closes it.
  return PngBytes(data, data + length);
}

// Falls back to the original bytes when no scaled picture comes out, so the result may still have
// its old size.
PngBytes Rescaled(const PngBytes& png, int pixelSize) {
  Image image = Convert(Decode(png), [](FIBITMAP* b) { return FreeImage_ConvertTo32Bits(b); });
  image = Convert(std::move(image), [&](FIBITMAP* b) { return FreeImage_Rescale(b, pixelSize, pixelSize, FILTER_CATMULLROM); });
  PngBytes out = image ? Encode(image) : PngBytes();
  return out.empty() ? png : out;
}

int ButtonSize(const std::string& name) { return name == "Convert" ? kConvertButtonSize : kInputButtonSize; }

}  // namespace

#ifndef RV_BUILTIN_PICTURES
// A build without the window layer draws no pictures.
std::span<const BuiltInPictureData> BuiltInPictureTable() { return {}; }
#endif

int IconSize(int uiSize) {
  static constexpr int kPixels[] = {16, 24, 32, 48, 64};
  return uiSize >= 0 && uiSize < static_cast<int>(std::size(kPixels)) ? kPixels[uiSize] : kPixels[0];
}

PngBytes BuiltInPicture(std::string_view name, int pixelSize) {
  for (const BuiltInPictureData& p : BuiltInPictureTable())
    if (p.size == pixelSize && name == p.name) return PngBytes(p.png, p.png + p.length);
  return {};
}

// Whole slots are replaced, so a second call also undoes the theme pictures under these numbers.
void LoadDefaultImages() {
  auto& store = Store();
  store[kBannerImage] = {BuiltInPicture("Banner", kBannerWidth), "Banner"};
  for (const auto& [name, number] : ButtonImages()) store[number] = {BuiltInPicture(name, ButtonSize(name)), name};
  // The toolbar starts with the menu's pictures, name by name.
  for (const auto* table : {&MenuIcons(), &ToolBarIcons()})
    for (const auto& [name, number] : *table) store[number] = {BuiltInPicture(name, kMenuIconSize), name};
}

// The reference points into the map, so a later replacement of this number changes the bytes
// behind it.
const PngBytes& PicturePng(int number) {
  static const PngBytes kNone;
  const auto it = Store().find(number);
  return it == Store().end() ? kNone : it->second.png;
}

PngBytes PicturePng(int number, int pixelSize) {
  const auto it = Store().find(number);
  if (it == Store().end() || it->second.png.empty()) return {};
  const Slot& slot = it->second;
  // A built-in picture drawn at the wanted size is sharper than one scaled up from 16.
  if (!slot.builtIn.empty())
    if (PngBytes native = BuiltInPicture(slot.builtIn, pixelSize); !native.empty()) return native;
  // Reached by theme pictures and by built-in ones with no drawing of this size; a matching size
  // avoids a needless round of scaling.
  if (PngSize(slot.png) == PictureSize{pixelSize, pixelSize}) return slot.png;
  return Rescaled(slot.png, pixelSize);
}

bool IsBuiltInPicture(int number) {
  const auto it = Store().find(number);
  return it != Store().end() && !it->second.builtIn.empty();
}

bool SetPicturePng(int number, PngBytes png) {
  // Decoding is only the test; the original bytes are what is stored.
  if (!Decode(png)) return false;
  Store()[number] = {std::move(png), {}};
  return true;
}

PictureSize PngSize(const PngBytes& png) {
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The length test comes first because the later ones index into the bytes; 24 bytes reach just
  // past the height field.
  if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()) ||
      std::string_view(reinterpret_cast<const char*>(&png[12]), 4) != "IHDR")
    return {};
  // PNG stores numbers with the high byte first: 00 00 01 68 is 360.
  auto be32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(png[at]) << 24 | static_cast<std::uint32_t>(png[at + 1]) << 16 |
           static_cast<std::uint32_t>(png[at + 2]) << 8 | png[at + 3];
  };
  const std::uint32_t w = be32(16), h = be32(20);
  // Larger values would not fit the int fields of PictureSize.
  if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return {};
  return {static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace rv
