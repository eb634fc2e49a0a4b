#pragma once
// The camera's embedded preview: what the file holds, whether AUTO takes it,
// and the RAW load that follows from that choice.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image.h"
#include "settings/settings.h"

namespace rv {

struct EmbeddedPreview {
  bool found = false;
  unsigned width = 0, height = 0;  // as stored, before any turn
  bool jpeg = false;
  int orientation = 1;             // the RAW file's Exif Orientation; 1 when absent or invalid
  std::vector<uint8_t> bytes;      // the stored file, when asked for and found
  unsigned LongerSide() const { return width > height ? width : height; }
};

// The largest preview the file's metadata lists, read without decoding the RAW image.
// With readBytes the stored bytes come along.
EmbeddedPreview FindEmbeddedPreview(const std::string& path, bool readBytes = false);

// The longer side of the RAW image from FreeImage's header-only load; 0 when it is no RAW file.
unsigned RawLongerSide(const std::string& path);

// Whether AUTO keeps a preview of this size: minSize 0 (or less) takes any preview,
// otherwise its longer side must reach minSize, or the RAW's own longer side when smaller.
bool TakesPreview(unsigned previewLongerSide, unsigned rawLongerSide, int32_t minSize);

// FreeImage's RAW load for Settings.RawLoadAs: AUTO takes the embedded preview when
// TakesPreview allows it and decodes the RAW otherwise; AUTO's decode and "24" go
// through RenderRaw24; the 48-bit modes load as FreeImage gives them. When loaded is
// given, it receives what happened for the debug report ("embedded preview 1728x1152").
Image LoadRawPicture(const std::string& path, const Settings& s, std::string* loaded = nullptr);

}  // namespace rv
