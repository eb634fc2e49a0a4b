#pragma once
// Fonts for text drawing: Pango font descriptions on fontconfig, at a fixed 96 dpi so the
// output never depends on a display.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/draw/handles.h"

namespace rv::draw {

// The face a caller asks for; Font::Load resolves it to an installed family.
struct FontRequest {
  std::string family;
  int32_t points = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
};

// The installed family a face name stands for: the name itself when a family of that name
// is installed (case-insensitive), a metric-compatible family fontconfig binds to the name
// (Arial -> Liberation Sans), or our own mapping of common Windows faces without a free
// twin (Tahoma, Verdana -> DejaVu Sans; MS Shell Dlg -> the desktop sans). nullopt when
// none applies: fontconfig's silent fallback for unknown names does not count.
std::optional<std::string> ResolveFontFamily(std::string_view name);

// Character height in pixels of a size in points at 96 dpi: round(points * 96 / 72), half
// away from zero; sizes that give less than 1 pixel give 1, and it is capped at 65535, the
// largest FreeType renders (a line that tall is beyond any layer: no mark either way).
int FontPixelHeight(int32_t points);

class Font {
 public:
  // nullptr when the family cannot be resolved (see ResolveFontFamily).
  static std::unique_ptr<Font> Load(const FontRequest& request);
  ~Font();

  // The installed family the face resolved to.
  const std::string& Family() const { return family_; }
  int PixelHeight() const { return pixelHeight_; }
  const FontRequest& Request() const { return request_; }

  // A single-paragraph layout of the text in this font, for raster (no antialiasing,
  // hinted whole-pixel metrics) or vector (antialiased, unhinted) drawing.
  LayoutPtr MakeLayout(std::string_view text, bool raster) const;

 private:
  Font() = default;
  FontRequest request_;
  std::string family_;
  int pixelHeight_ = 0;
  FontMapPtr map_;
  ContextPtr raster_;
  ContextPtr vector_;
  FontDescriptionPtr description_;
  AttrListPtr attributes_;
};

}  // namespace rv::draw
