#pragma once
// The frame's geometry, shared with the "FRAME" boundary of the watermarks.
#include <cstdint>
#include <string>

#include "engine/image.h"
#include "settings/settings.h"

namespace rv {
namespace draw {
class Canvas;
}

// Band widths L, R, T, B in pixels.
struct FrameBands {
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const FrameBands&) const = default;
};

// The settings' band widths fitted to a w x h image: each band is at least 0, left and top
// at most the image's width and height, right and bottom at most what left and top leave.
// (Mended fault: bands wider than the image made W - L - R or H - T - B negative, the path
// texts malformed and the shapes leave the image; fitted bands keep every shape inside.)
FrameBands FitFrameBands(const Settings& s, int w, int h);

enum class FrameBand { Top, Right, Bottom, Left };

// The band's outline as SVG path text: a move to an outer corner, then relative lines, then Z.
std::string FramePathText(FrameBand band, int w, int h, const FrameBands& b);

// Fills the frame's eight shapes in order, each in its band colour at full
// opacity, for a w x h image with fitted bands b.
void DrawFrameShapes(draw::Canvas& canvas, int w, int h, const FrameBands& b, const Settings& s);

namespace overlay {
// The frame step itself, inside the drawing module; rv::FrameStep forwards to it.
Image FrameStep(Image image, int w, int h, const Settings& s);
}  // namespace overlay

}  // namespace rv
