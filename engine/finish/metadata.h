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

// Makes FreeImage's round trip true for the upright picture (MakeExifTrue's round trip):
// Orientation 1 ("top, left side") where an Orientation is present, in the FIMD_EXIF_MAIN
// tag, the raw Exif block that FreeImage's JPEG writer copies verbatim, and an XMP
// tiff:Orientation; the raw block also loses a GPS position without its letters and the RAW
// decoder's own name as its Software. The loaders already turned the pixels upright; every
// other tag is kept, and an Exif block that needs no change keeps every byte.
void MakeOrientationUpright(FIBITMAP* image);

}  // namespace rv
