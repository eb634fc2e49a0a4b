// Rendering the text watermark.
#include <algorithm>
#include <cstdint>

#include "engine/draw/layer.h"
#include "engine/steps/watermark.h"
#include "formats/keywords.h"
#include "naming/filename_mask.h"
#include "text/strings.h"

namespace rv {
namespace {

constexpr std::string_view kEol = "%eol%";

// The length test comes first so that text[pos + i] stays in range near the end; kEol is lower
// case already, so only the text's letters are lowered.
bool EolAt(std::string_view text, size_t pos) {
  if (pos + kEol.size() > text.size()) return false;
  for (size_t i = 0; i < kEol.size(); ++i)
    if (AsciiLower(text[pos + i]) != kEol[i]) return false;
  return true;
}

bool InRange(int64_t v) { return v >= 1 && v <= draw::kMaxLayerSide; }

}  // namespace

// Starts with one empty line, so an empty text still gives one line and the callers can use
// element 0. "a%EOL%%eol%b" gives "a", "" and "b": adjacent markers keep the empty line between
// them.
std::vector<std::string> SplitWatermarkLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size();) {
    if (EolAt(text, i)) {
      lines.emplace_back();
      i += kEol.size();
    } else {
      lines.back() += text[i++];
    }
  }
  return lines;
}

int32_t AlignLineX(int32_t lineWidth, int32_t boxWidth, const Settings& s) {
  switch (s.TextAlignment) {
    case 0: return s.TextPadding;
    case 1: {
      const int64_t diff = int64_t{boxWidth} - lineWidth;  // halved, rounded half away from zero
      return static_cast<int32_t>(diff >= 0 ? (diff + 1) / 2 : -((-diff + 1) / 2));
    }
    case 2: return static_cast<int32_t>(int64_t{boxWidth} - lineWidth - s.TextPadding);
    default: return 0;
  }
}

Image RenderTextWatermark(const Settings& s, const PlaceholderValues& names) {
  const draw::Font* font = WatermarkFont();
  if (!font) return Image();
  return RenderTextWatermark(s, ExpandWatermarkText(s, names), *font);
}

// Works in two passes: the lines are measured on a small scratch layer, since measuring needs a
// canvas, and the layer is then resized to the box those sizes give and drawn on.
Image RenderTextWatermark(const Settings& s, std::string_view text, const draw::Font& font) {
  draw::Layer layer = draw::Layer::Transparent(10, 10);  // S
  if (!layer) return Image();

  const std::vector<std::string> lines = SplitWatermarkLines(text);
  const size_t n = lines.size() - 1;
  std::vector<int64_t> widths(lines.size(), 0), heights(lines.size(), 0);
  // For several lines these tens are minimums that the widest and tallest line can raise; a single
  // line replaces them with its own size, however small.
  int64_t boxW = 10, textH = 10, lineH = 10;
  {
    const draw::Canvas raster(layer, draw::Canvas::Mode::Raster);
    if (raster) {
      for (size_t i = 0; i < lines.size(); ++i) {
        const auto size = raster.MeasureText(font, lines[i]);
        widths[i] = size.width;
        heights[i] = size.height;
      }
      if (n > 0) {
        for (size_t i = 0; i < lines.size(); ++i) {
          boxW = std::max(boxW, widths[i]);
          lineH = std::max(lineH, heights[i]);
        }
      } else {
        boxW = widths[0];
        textH = heights[0];
      }
    }
  }
  const int64_t lineStep = lineH + s.FontLeading;
  // The leading goes between lines only, not after the last. Three lines with lineH 20 and leading
  // 5 step by 25, so textH is 20 + 2 * 25 = 70.
  if (n > 0) textH = lineH + static_cast<int64_t>(n) * lineStep;

  const int64_t pad = s.TextPadding;
  const int64_t boxWidth = boxW + 2 * pad, boxHeight = textH + 2 * pad;
  // Mended fault: Cairo makes no layer beyond 32767 pixels, and a negative padding or
  // leading can leave no box at all; either way there is no mark (and no crash).
  if (!InRange(boxWidth) || !InRange(boxHeight)) return Image();
  const int W = static_cast<int>(boxWidth), H = static_cast<int>(boxHeight);
  if (!layer.Resize(W, H)) return Image();

  const auto lineY = [&](size_t i) { return pad + static_cast<int64_t>(i) * lineStep; };
  // Lines wholly outside the box are left out (Cairo's coordinates are not unbounded).
  const auto visible = [&](int64_t x, int64_t y, int64_t lw, int64_t lh) {
    // An empty line counts as one pixel, so it still passes at x = 0. A line of height 20 at y =
    // -20 ends at 0 and is skipped.
    return x < W && y < H && x + std::max<int64_t>(lw, 1) > 0 && y + std::max<int64_t>(lh, 1) > 0;
  };

  // Without antialiasing both opacities go into the alpha of the colours and everything is drawn
  // straight on the layer. Otherwise the colours are opaque and the opacities are applied when the
  // two layers are combined at the end.
  if (s.TextAntialiasing == 0) {
    const draw::Rgba fc = draw::FromColorValue(ParseColorTextAlpha(s.FontColor, s.TextOpacity));
    const draw::Rgba bc = draw::FromColorValue(ParseColorTextAlpha(s.BackColor, s.BackOpacity));
    draw::Canvas raster(layer, draw::Canvas::Mode::Raster);
    if (raster) {
      raster.SetSourceMode();
      raster.SetColor(bc);
      raster.FillAll();  // the flood fill from (1, 1) of a uniform layer
      for (size_t i = 0; i < lines.size(); ++i) {
        // A single line needs no alignment: the box is its width plus the padding on both sides,
        // so it starts at pad.
        const int64_t x = n > 0 ? AlignLineX(static_cast<int32_t>(widths[i]), W, s) : pad;
        const int64_t y = lineY(i);
        if (!visible(x, y, widths[i], heights[i])) continue;
        // Text drawn with a background colour: the line's cell in bc, then the glyphs in fc.
        raster.SetColor(bc);
        raster.Rectangle(static_cast<double>(x), static_cast<double>(y), static_cast<double>(widths[i]),
                         static_cast<double>(heights[i]));
        raster.Fill();
        raster.SetColor(fc);
        raster.DrawText(font, lines[i], static_cast<double>(x), static_cast<double>(y));
      }
    }
    return Image(draw::LayerToFreeImage(layer));
  }

  const draw::Rgba fc = draw::FromColorValue(ParseColorTextAlpha(s.FontColor, 255));
  const draw::Rgba bc = draw::FromColorValue(ParseColorTextAlpha(s.BackColor, 255));
  const draw::Layer background = draw::Layer::Filled(W, H, bc);  // G
  if (!background) return Image();
  {
    draw::Canvas vector(layer, draw::Canvas::Mode::Vector);
    if (vector) {
      vector.SetColor(fc);
      for (size_t i = 0; i < lines.size(); ++i) {
        // Measured again on this canvas, so the alignment follows the width found here, while the
        // box and the line step keep the sizes from the raster pass.
        const auto size = vector.MeasureText(font, lines[i]);
        const int64_t x = n > 0 ? AlignLineX(size.width, W, s) : pad;
        const int64_t y = lineY(i);
        if (!visible(x, y, size.width, size.height)) continue;
        vector.DrawText(font, lines[i], static_cast<double>(x), static_cast<double>(y));
      }
    }
  }
  draw::Layer result = draw::Layer::Transparent(W, H);  // R
  if (!result) return Image();
  {
    draw::Canvas raster(result, draw::Canvas::Mode::Raster);
    // The background must go first, since the text layer is drawn over it.
    raster.DrawLayer(background, s.BackOpacity);
    raster.DrawLayer(layer, s.TextOpacity);
  }
  return Image(draw::LayerToFreeImage(result));
}

}  // namespace rv
