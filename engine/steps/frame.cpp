// The frame step: four coloured bands around the image.
#include "engine/steps/frame.h"

#include <algorithm>
#include <vector>

#include "engine/draw/layer.h"
#include "engine/steps/overlay.h"
#include "formats/keywords.h"

namespace rv {
namespace {

// The side of the largest layer a band is drawn in at once.
constexpr int kFrameTile = 4096;

}  // namespace

FrameBands FitFrameBands(const Settings& s, int w, int h) {
  FrameBands b;
  w = std::max(w, 0);
  h = std::max(h, 0);
  b.left = std::clamp(s.SolidLeft, 0, w);
  b.right = std::clamp(s.SolidRight, 0, w - b.left);
  b.top = std::clamp(s.SolidTop, 0, h);
  b.bottom = std::clamp(s.SolidBottom, 0, h - b.top);
  return b;
}

std::string FramePathText(FrameBand band, int w, int h, const FrameBands& b) {
  using std::to_string;
  const std::string W = to_string(w), H = to_string(h);
  const std::string L = to_string(b.left), R = to_string(b.right), T = to_string(b.top), B = to_string(b.bottom);
  const std::string innerW = to_string(int64_t{w} - b.left - b.right);
  const std::string innerH = to_string(int64_t{h} - b.top - b.bottom);
  switch (band) {
    case FrameBand::Top: return "M 0 0 l " + W + " 0 l -" + R + " " + T + " l -" + innerW + " 0 Z";
    case FrameBand::Right: return "M " + W + " 0 l 0 " + H + " l -" + R + " -" + B + " l 0 -" + innerH + " Z";
    case FrameBand::Bottom: return "M " + W + " " + H + " l -" + W + " 0 l " + L + " -" + B + " l " + innerW + " 0 Z";
    case FrameBand::Left: return "M 0 " + H + " l 0 -" + H + " l " + L + " " + T + " l 0 " + innerH + " Z";
  }
  return {};
}

void DrawFrameShapes(draw::Canvas& canvas, int w, int h, const FrameBands& b, const Settings& s) {
  const int L = b.left, R = b.right, T = b.top, B = b.bottom;
  const draw::Rgba top = draw::FromColorValue(ParseColorTextAlpha(s.SolidTopColor, 255));
  const draw::Rgba right = draw::FromColorValue(ParseColorTextAlpha(s.SolidRightColor, 255));
  const draw::Rgba bottom = draw::FromColorValue(ParseColorTextAlpha(s.SolidBottomColor, 255));
  const draw::Rgba left = draw::FromColorValue(ParseColorTextAlpha(s.SolidLeftColor, 255));
  const auto rect = [&](draw::Rgba c, int x, int y, int rw, int rh) {
    canvas.SetColor(c);
    canvas.Rectangle(x, y, rw, rh);
    canvas.Fill();
  };
  rect(top, 0, 0, L, T);
  rect(right, w - R, 0, R, T);
  rect(bottom, w - R, h - B, R, B);
  rect(left, 0, h - B, L, B);
  const auto band = [&](draw::Rgba c, FrameBand which) {
    canvas.SetColor(c);
    canvas.AppendSvgPath(FramePathText(which, w, h, b));
    canvas.Fill();
  };
  band(top, FrameBand::Top);
  band(right, FrameBand::Right);
  band(bottom, FrameBand::Bottom);
  band(left, FrameBand::Left);
}

Image overlay::FrameStep(Image image, int w, int h, const Settings& s) {
  if (s.DoFrame == kFrameNone || !image) return image;
  if (image.Bpp() != 24) image = Convert(std::move(image), [](FIBITMAP* b) { return FreeImage_ConvertTo24Bits(b); });
  if (s.DoFrame != kFrameSolid || !image) return image;
  if (w < 1 || h < 1) return image;
  // FreeImage_Composite refuses a frame layer of another size than the image.
  if (image.Width() != unsigned(w) || image.Height() != unsigned(h)) return Image();

  // The frame layer is transparent inside the bands, and its inner edges lie on whole pixels,
  // so only the four band strips can change: each strip is drawn, faded to SolidOpacity and
  // composited on its own (the full-size layer's pixels, at a fraction of the cost). The
  // strips' layers are the full-size layers A (the shapes) and C (A faded) cut to the strip.
  // A strip is drawn in tiles: Cairo makes no layer beyond 32767 pixels on a side, and the
  // tiles keep the memory of a long band small. Every pixel's coverage depends on the
  // shapes alone, so the tiles join without a seam.
  const FrameBands b = FitFrameBands(s, w, h);
  struct Strip {
    int x, y, w, h;
  };
  const Strip strips[] = {
      {0, 0, w, b.top},
      {0, h - b.bottom, w, b.bottom},
      {0, b.top, b.left, h - b.top - b.bottom},
      {w - b.right, b.top, b.right, h - b.top - b.bottom},
  };
  std::vector<Strip> tiles;
  for (const Strip& strip : strips)
    for (int y = 0; y < strip.h; y += kFrameTile)
      for (int x = 0; x < strip.w; x += kFrameTile)
        tiles.push_back({strip.x + x, strip.y + y, std::min(kFrameTile, strip.w - x), std::min(kFrameTile, strip.h - y)});
  for (const Strip& tile : tiles) {
    draw::Layer a = draw::Layer::Transparent(tile.w, tile.h);
    if (!a) return image;
    {
      draw::Canvas vector(a, draw::Canvas::Mode::Vector);
      if (vector) {
        vector.Translate(-tile.x, -tile.y);
        DrawFrameShapes(vector, w, h, b, s);
      }
    }
    // Layer C, A drawn with alpha SolidOpacity onto a transparent layer, is made by the
    // handover itself. The handover is a direct copy, not a PNG round trip in memory: the same
    // pixels without a zlib encode and decode of the layer.
    const Image frame(draw::LayerToFreeImage(a, s.SolidOpacity));
    if (!frame) return image;
    CompositeOver(image.get(), frame.get(), tile.x, tile.y);
  }
  return image;
}

}  // namespace rv
