#include "engine/load/preview_decode.h"

#include <FreeImage.h>

#include "engine/load/decoder_messages.h"
#include "engine/load/heard_load.h"

namespace rv {

Image DecodePreviewHeard(const std::string& path, const EmbeddedPreview& preview) {
  if (preview.bytes.empty()) return DecodeRawHeard(path, RAW_PREVIEW, &preview.hazard);
  DecoderListener* listener = DecoderListener::Active();
  // A memory stream opened on data is only read.
  FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(preview.bytes.data()), static_cast<DWORD>(preview.bytes.size()));
  if (!memory) return DecodeRawHeard(path, RAW_PREVIEW, &preview.hazard);
  const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory, 0);
  Image image(FreeImage_LoadFromMemory(format, memory, format == FIF_JPEG ? JPEG_EXIFROTATE : 0));
  FreeImage_CloseMemory(memory);
  if (!image) {
    // The RAW decoder then renders the RAW data its own way: left to it, as it always was.
    if (listener) listener->Take();
    return DecodeRawHeard(path, RAW_PREVIEW, &preview.hazard);
  }
  if (!preview.profile.empty())
    FreeImage_CreateICCProfile(image.get(), const_cast<uint8_t*>(preview.profile.data()),
                               static_cast<long>(preview.profile.size()));
  return PreviewAsHeard(std::move(image));
}

}  // namespace rv
