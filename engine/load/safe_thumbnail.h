#pragma once
// LibRaw's thumbnail unpacked only where its reader stays inside its own buffers. Before 0.21
// it reads a planar bitmap thumbnail by the stated length for each colour into width x height
// bytes a colour, and a bitmap kept in strips by strip lengths whose sign and sum it does not
// check: a damaged file then makes it write past the buffer. A JPEG thumbnail whose Exif does
// not hold together is refused too: FreeImage decodes it on every RAW load.
#include <libraw/libraw.h>

#include "engine/load/raw_thumbnail.h"

namespace rv {

class SafeThumbnailRaw : public LibRaw {
 public:
  SafeThumbnailRaw() : LibRaw(0) {}

  // After open_datastream: what the stored thumbnail's reader needs.
  ThumbnailHazard Hazard();
  // unpack_thumb within the hazard's bound; LIBRAW_UNSUPPORTED_THUMBNAIL where no read is safe.
  int UnpackThumbnail();
};

}  // namespace rv
