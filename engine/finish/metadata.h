#pragma once
// The loaded file's metadata, kept aside while the pixel steps run and put
// back before saving.
#include <FreeImage.h>

namespace rv {

class MetadataHolder {
 public:
  // A 10x10 8-bit holder bitmap carrying a copy of the image's metadata.
  explicit MetadataHolder(FIBITMAP* image);
  ~MetadataHolder();
  MetadataHolder(const MetadataHolder&) = delete;
  MetadataHolder& operator=(const MetadataHolder&) = delete;

  FIBITMAP* get() const { return holder_; }
  // Copies the held metadata onto image, then marks it upright (MakeOrientationUpright).
  void CopyBackUpright(FIBITMAP* image) const;

 private:
  FIBITMAP* holder_;
};

// Sets the Exif Orientation of image to 1 ("top, left side") where an
// Orientation is present: the FIMD_EXIF_MAIN tag, the raw Exif block that
// FreeImage's JPEG writer copies verbatim, and an XMP tiff:Orientation.
// The loaders already turned the pixels upright; every other tag is kept.
void MakeOrientationUpright(FIBITMAP* image);

}  // namespace rv
