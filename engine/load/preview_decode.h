#pragma once
// The embedded preview decoded from the bytes the preview search read, as FreeImage's RAW
// decoder decodes them (the same JPEG, turned by its Exif, with the file's ICC profile),
// without that decoder opening the file and reading its header once more.
#include <string>

#include "engine/image.h"
#include "engine/load/raw_thumbnail.h"

namespace rv {

// preview: found with PreviewBytes::kAsDecoded. Under a listener, as DecodeRawHeard with
// RAW_PREVIEW: a preview with broken data gives no image. Without its bytes, or where
// FreeImage makes no picture of them, FreeImage's RAW decoder takes the file as before.
Image DecodePreviewHeard(const std::string& path, const EmbeddedPreview& preview);

}  // namespace rv
