#include "engine/load/raw_thumbnail.h"

#include <algorithm>
#include <memory>

#include <libraw/libraw.h>
#include <turbojpeg.h>

#include "engine/load/exif_bounds.h"
#include "engine/load/libraw_stream.h"
#include "engine/load/safe_thumbnail.h"

namespace rv {
namespace {

// LibRaw's flip code (bit 1 mirror, bit 2 upside down, bit 4 transposed) as an Exif orientation.
int ExifOrientation(int flip) {
  constexpr int kOrientations[8] = {1, 2, 4, 3, 5, 8, 6, 7};
  return flip >= 0 && flip < 8 ? kOrientations[flip] : 1;
}

}  // namespace

EmbeddedPreview FindEmbeddedPreview(const std::string& path, PreviewBytes bytes) {
  EmbeddedPreview preview;
  LibRawFileStream stream(path);  // outlives the decoder, which reads through it
  const auto decoder = std::make_unique<SafeThumbnailRaw>();
  if (!stream.valid() || decoder->open_datastream(&stream) != LIBRAW_SUCCESS) return preview;
  const libraw_data_t* raw = &decoder->imgdata;
  preview.rawLongerSide = std::max<unsigned>(raw->sizes.width, raw->sizes.height);
  preview.orientation = ExifOrientation(raw->sizes.flip);
  preview.hazard = decoder->Hazard();
  if (decoder->UnpackThumbnail() != LIBRAW_SUCCESS || !raw->thumbnail.thumb || raw->thumbnail.tlength == 0)
    return preview;
  const libraw_thumbnail_t& thumb = raw->thumbnail;
  preview.found = true;
  preview.jpeg = thumb.tformat == LIBRAW_THUMBNAIL_JPEG;
  preview.width = thumb.twidth, preview.height = thumb.theight;
  const auto* data = reinterpret_cast<const uint8_t*>(thumb.thumb);
  if (preview.jpeg && !JpegExifReadable(data, thumb.tlength)) {
    // FreeImage's decode of it would read past its Exif: the preview is not there to take.
    preview.found = false;
    preview.hazard.unreadable = true;
    return preview;
  }
  if (preview.jpeg) {
    // The JPEG's own frame header is the size a decoder gives; metadata may round it.
    const std::unique_ptr<void, decltype(&tjDestroy)> decoder(tjInitDecompress(), &tjDestroy);
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (decoder && tjDecompressHeader3(decoder.get(), data, thumb.tlength, &w, &h, &subsampling, &colorspace) == 0)
      preview.width = static_cast<unsigned>(w), preview.height = static_cast<unsigned>(h);
  }
  if (bytes == PreviewBytes::kStored) preview.bytes.assign(data, data + thumb.tlength);
  if (bytes == PreviewBytes::kAsDecoded && preview.jpeg) {
    int error = 0;
    libraw_processed_image_t* made = decoder->dcraw_make_mem_thumb(&error);
    if (made && made->type == LIBRAW_IMAGE_JPEG) preview.bytes.assign(made->data, made->data + made->data_size);
    LibRaw::dcraw_clear_mem(made);
    if (raw->color.profile && raw->color.profile_length > 0) {
      const auto* icc = static_cast<const uint8_t*>(raw->color.profile);
      preview.profile.assign(icc, icc + raw->color.profile_length);
    }
  }
  return preview;
}

ThumbnailHazard ThumbnailHazardOf(const std::string& path) { return FindEmbeddedPreview(path).hazard; }

}  // namespace rv
