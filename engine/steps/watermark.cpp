// The watermark step and the watermark font.
#include "engine/steps/watermark.h"

#include <memory>

#include "formats/keywords.h"

namespace rv {
namespace {

// Loaded by the starter of a run on its thread before the worker starts and freed after
// the worker has ended; the worker only reads it.
std::unique_ptr<draw::Font> gWatermarkFont;

}  // namespace

draw::FontRequest WatermarkFontRequest(const Settings& s) {
  draw::FontRequest request;
  request.family = s.Font;
  request.points = s.FontSize;
  request.bold = s.FontStyle == 1 || s.FontStyle == 3;
  request.italic = s.FontStyle == 2 || s.FontStyle == 3;
  request.underline = s.FontEffect == 1;
  request.strikeout = s.FontEffect == 2;
  return request;
}

const draw::Font* WatermarkFont() { return gWatermarkFont.get(); }

bool overlay::LoadWatermarkFont(const Settings& s) {
  gWatermarkFont = draw::Font::Load(WatermarkFontRequest(s));
  return gWatermarkFont != nullptr;
}

void overlay::FreeWatermarkFont() { gWatermarkFont.reset(); }

bool overlay::WatermarkFontLoaded() { return gWatermarkFont != nullptr; }

WatermarkPlacement PlacementOf(const Settings& s) {
  if (s.DoWatermark == kWatermarkText)
    return {s.TextRotation, s.TextBoundary, s.TextPosition, s.TextXOffset, s.TextYOffset};
  return {s.WatermarkImageRotation, s.ImageBoundary, s.ImagePosition, s.ImageXOffset, s.ImageYOffset};
}

Image overlay::WatermarkStep(Image image, int w, int h, const Settings& s, const PlaceholderValues& names) {
  if (s.DoWatermark == kWatermarkNone || !image) return image;
  if (image.Bpp() != 24) image = Convert(std::move(image), [](FIBITMAP* b) { return FreeImage_ConvertTo24Bits(b); });
  if (!image) return image;
  Image mark;
  if (s.DoWatermark == kWatermarkText)
    mark = RenderTextWatermark(s, names);
  else if (s.DoWatermark == kWatermarkImage) {
    mark = RenderImageWatermark(s);
    // A picture that cannot be read fails the file rather than leaving the mark out unseen.
    if (!mark) return Image();
  }
  if (mark) image = PlaceWatermark(std::move(image), std::move(mark), w, h, s);
  return image;
}

}  // namespace rv
