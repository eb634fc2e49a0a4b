#pragma once
// The pieces of the watermark step (text and image marks), for the step itself and for tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/font.h"
#include "engine/image.h"
#include "naming/placeholder_values.h"
#include "settings/settings.h"

namespace rv {

// The watermark font of the settings: face Font, FontSize points, bold for FontStyle 1 and
// 3, italic for 2 and 3, underlined for FontEffect 1, struck out for 2.
draw::FontRequest WatermarkFontRequest(const Settings& s);
// The process-wide font overlay::LoadWatermarkFont made, or nullptr.
const draw::Font* WatermarkFont();

// The text split at every "%eol%", found in any letter case: n markers give n + 1 lines.
std::vector<std::string> SplitWatermarkLines(std::string_view text);

// The x of a line inside the box for TextAlignment: 0 left, 1 centred, 2 right (any
// other value gives 0).
int32_t AlignLineX(int32_t lineWidth, int32_t boxWidth, const Settings& s);

// The rotation, boundary, offsets and position of the kind DoWatermark selects: the text
// settings for 1, the image settings for 2 (and for anything else).
struct WatermarkPlacement {
  int32_t rotation = 0;
  int32_t boundary = 0;
  int32_t position = 0;
  int32_t xOffset = 0;
  int32_t yOffset = 0;
};
WatermarkPlacement PlacementOf(const Settings& s);

struct MarkPosition {
  int64_t x = 0, y = 0;
  bool operator==(const MarkPosition&) const = default;
};
// Top-left corner of a ww x wh mark in an aw x ah area for a position code, before the
// frame inset (codes 0 to 8 run left to right, then top to bottom; any other code gives
// (0, 0)).
MarkPosition PositionWatermark(int32_t position, int64_t aw, int64_t ah, int64_t ww, int64_t wh, int64_t ox,
                               int64_t oy);

// The text watermark of the settings in the process-wide font, with the text expanded from
// names; none when the font is not loaded or no layer can be made.
Image RenderTextWatermark(const Settings& s, const PlaceholderValues& names);
// The same for a given (already expanded) text and font.
Image RenderTextWatermark(const Settings& s, std::string_view text, const draw::Font& font);
// The picture WatermarkImage at ImageOpacity, grey when ImageGreyscale; none when it
// cannot be loaded or no layer can be made.
Image RenderImageWatermark(const Settings& s);
// Rotates, crops, positions and composites the mark over the image (w x h); the result is
// 24 bits, or missing when the crop leaves nothing of the mark (the file then fails to
// convert).
Image PlaceWatermark(Image image, Image mark, int w, int h, const Settings& s);

// The watermark step and its font inside the drawing module; the functions of the same
// names in steps.h forward to these.
namespace overlay {
Image WatermarkStep(Image image, int w, int h, const Settings& s, const PlaceholderValues& names);
bool LoadWatermarkFont(const Settings& s);
void FreeWatermarkFont();
bool WatermarkFontLoaded();
bool ReadsWatermarkPicture(const char* path);
}  // namespace overlay

}  // namespace rv
