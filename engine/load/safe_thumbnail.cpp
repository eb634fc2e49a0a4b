#include "engine/load/safe_thumbnail.h"

#include <cstdint>

namespace rv {
namespace {

#if !LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
// Strip lengths none of them negative and whose sum a 32-bit count holds: the reader of a
// bitmap in strips sums them for its buffer and then reads one strip after the other.
bool StripsFitTheirSum(const tiff_ifd_t& ifd) {
  int64_t sum = 0;
  for (int i = 0; i < ifd.strip_byte_counts_count; ++i) {
    if (ifd.strip_byte_counts[i] < 0) return false;
    sum += ifd.strip_byte_counts[i];
  }
  return sum <= UINT32_MAX;
}
#endif

}  // namespace

ThumbnailHazard SafeThumbnailRaw::Hazard() {
  ThumbnailHazard hazard;
#if !LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
  const libraw_thumbnail_t& thumb = imgdata.thumbnail;
  const auto& internal = libraw_internal_data;
  const int64_t pixels = int64_t{thumb.twidth} * thumb.theight;
  const int colors = internal.unpacker_data.thumb_misc >> 5 & 7;
  if (write_thumb == &SafeThumbnailRaw::layer_thumb && thumb.tlength > pixels) {
    // One read of each colour plane's stated length into planes of width x height bytes.
    hazard.boundedAt = internal.internal_data.toffset;
    hazard.boundedTo = static_cast<uint64_t>(pixels) * colors;
  } else if (write_thumb == &SafeThumbnailRaw::ppm_thumb && thumb.tlength && thumb.tlength < pixels * colors) {
    // A stated length below the pixels' sends the reader to the strips of the IFD at the offset.
    const unsigned ifds = internal.identify_data.tiff_nifds;
    for (unsigned i = 0; i < ifds && i < LIBRAW_IFD_MAXCOUNT; ++i)
      if (tiff_ifd[i].offset == internal.internal_data.toffset && !StripsFitTheirSum(tiff_ifd[i]))
        hazard.unreadable = true;
  }
#endif
  return hazard;
}

int SafeThumbnailRaw::UnpackThumbnail() {
  const ThumbnailHazard hazard = Hazard();
  if (hazard.unreadable) return LIBRAW_UNSUPPORTED_THUMBNAIL;
#if !LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
  // Each plane read by its size, as later versions of the library read it.
  if (hazard.boundedAt >= 0) imgdata.thumbnail.tlength = imgdata.thumbnail.twidth * imgdata.thumbnail.theight;
#endif
  return unpack_thumb();
}

}  // namespace rv
