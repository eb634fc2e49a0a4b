#pragma once
// A FreeImage bitmap that owns itself. Empty is the "missing image" that
// passes through the remaining pipeline steps.
#include <FreeImage.h>

#include <utility>

namespace rv {

class Image {
 public:
  Image() = default;
  explicit Image(FIBITMAP* bitmap) : bitmap_(bitmap) {}
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  Image(Image&& other) noexcept : bitmap_(std::exchange(other.bitmap_, nullptr)) {}
  Image& operator=(Image&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.bitmap_, nullptr));
    return *this;
  }
  ~Image() { Reset(); }

  explicit operator bool() const { return bitmap_ != nullptr; }
  FIBITMAP* get() const { return bitmap_; }
  FIBITMAP* release() { return std::exchange(bitmap_, nullptr); }
  void Reset(FIBITMAP* bitmap = nullptr) {
    if (bitmap_ && bitmap_ != bitmap) FreeImage_Unload(bitmap_);
    bitmap_ = bitmap;
  }

  unsigned Width() const { return bitmap_ ? FreeImage_GetWidth(bitmap_) : 0; }
  unsigned Height() const { return bitmap_ ? FreeImage_GetHeight(bitmap_) : 0; }
  unsigned Bpp() const { return bitmap_ ? FreeImage_GetBPP(bitmap_) : 0; }

 private:
  FIBITMAP* bitmap_ = nullptr;
};

// The image a FreeImage conversion returns in place of `source`; the source is
// released either way, and a failed conversion leaves the missing image.
template <typename Conversion>
Image Convert(Image source, Conversion&& conversion) {
  if (!source) return source;
  return Image(conversion(source.get()));
}

}  // namespace rv
