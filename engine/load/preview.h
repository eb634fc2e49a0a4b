#pragma once
// The camera's embedded preview: what the file holds, whether AUTO takes it,
// and the RAW load that follows from that choice.
#include <cstdint>
#include <string>

#include "engine/image.h"
#include "engine/load/raw_thumbnail.h"
#include "settings/settings.h"

namespace rv {

// Whether AUTO keeps a preview of this size: minSize 0 (or less) takes any preview,
// otherwise its longer side must reach minSize, or the RAW's own longer side when smaller.
bool TakesPreview(unsigned previewLongerSide, unsigned rawLongerSide, int32_t minSize);

// FreeImage's RAW load for Settings.RawLoadAs: AUTO takes the embedded preview when
// TakesPreview allows it and decodes the RAW otherwise; AUTO's decode and "24" go
// through RenderRaw24; the 48-bit modes load as FreeImage gives them. When loaded is
// given, it receives what happened for the debug report ("embedded preview 1728x1152").
Image LoadRawPicture(const std::string& path, const Settings& s, std::string* loaded = nullptr);

}  // namespace rv
