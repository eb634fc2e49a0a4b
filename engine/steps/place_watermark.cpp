// Placing a watermark (text or image) on the image.
#include "engine/draw/layer.h"
#include "engine/steps/frame.h"
#include "engine/steps/overlay.h"
#include "engine/steps/watermark.h"
#include "formats/keywords.h"

namespace rv {

MarkPosition PositionWatermark(int32_t position, int64_t aw, int64_t ah, int64_t ww, int64_t wh, int64_t ox,
                               int64_t oy) {
  // Centring halves with truncation toward zero (C++ integer division), also when the
  // mark is larger than the area.
  const int64_t left = ox, centreX = (aw - ww) / 2, right = aw - ww - ox;
  const int64_t top = oy, middleY = (ah - wh) / 2, bottom = ah - wh - oy;
  switch (position) {
    case 0: return {left, top};
    case 1: return {centreX, top};
    case 2: return {right, top};
    case 3: return {left, middleY};
    case 4: return {centreX, middleY};
    case 5: return {right, middleY};
    case 6: return {left, bottom};
    case 7: return {centreX, bottom};
    case 8: return {right, bottom};
    default: return {0, 0};
  }
}

Image PlaceWatermark(Image image, Image mark, int w, int h, const Settings& s) {
  if (!image || !mark) return image;
  const WatermarkPlacement place = PlacementOf(s);

  if (place.rotation >= 1 && place.rotation <= 359) {
    const double angle = place.rotation;
    mark = Convert(std::move(mark), [angle](FIBITMAP* m) { return FreeImage_Rotate(m, angle, nullptr); });
    // Mended fault: a rotated mark beyond the drawing module's 32767-pixel limit (or one
    // FreeImage could not rotate) is left out like a box too large to draw.
    if (!mark || mark.Width() > unsigned(draw::kMaxLayerSide) || mark.Height() > unsigned(draw::kMaxLayerSide))
      return image;
  }

  int64_t aw = w, ah = h, fx = 0, fy = 0;
  if (s.DoFrame != kFrameNone && place.boundary == 1) {
    // The inside of the frame as drawn: bands fitted to the image like the frame step's.
    const FrameBands b = FitFrameBands(s, w, h);
    aw = int64_t{w} - b.left - b.right;
    ah = int64_t{h} - b.top - b.bottom;
    fx = b.left;
    fy = b.top;
  }

  const int64_t ox = place.xOffset, oy = place.yOffset;
  int64_t ww = mark.Width(), wh = mark.Height();
  bool crop = false;
  if (ww + ox > aw) {
    ww = aw - ox;
    crop = true;
  }
  if (wh + oy > ah) {
    wh = ah - oy;
    crop = true;
  }
  if (crop) {
    // Nothing left of the mark: FreeImage_Copy gives no bitmap, and with it the canvas and
    // the composite fail, so the file fails to convert.
    if (ww <= 0 || wh <= 0) return Image();
    mark = Convert(std::move(mark), [&](FIBITMAP* m) {
      return FreeImage_Copy(m, 0, 0, static_cast<int>(ww), static_cast<int>(wh));
    });
    if (!mark) return Image();
  }

  ww = mark.Width();
  wh = mark.Height();
  MarkPosition at = PositionWatermark(place.position, aw, ah, ww, wh, ox, oy);
  at.x += fx;
  at.y += fy;

  // The mark is not pasted on a transparent w x h canvas that then goes over the image:
  // FreeImage_Composite copies the background exactly where the canvas is transparent, so
  // compositing the mark over its own rectangle gives the same pixels without a full-size
  // canvas; a paste FreeImage would refuse (outside, or starting at a negative coordinate)
  // would leave the canvas empty, that is the image unchanged.
  // Not pasted with alpha 255: FreeImage 3.18 computes that as (src * 255 + dst) >> 8,
  // dimming every channel, alpha too, by one level; a plain copy puts the mark over
  // unchanged, so an opaque logo keeps its exact colours (a grey mark stays grey 76).
  // FreeImage_Composite refuses an image of another size or depth than the canvas:
  if (image.Width() != static_cast<unsigned>(w) || image.Height() != static_cast<unsigned>(h) || image.Bpp() != 24)
    return Image();
  if (at.x >= 0 && at.y >= 0 && at.x + ww <= w && at.y + wh <= h)
    CompositeOver(image.get(), mark.get(), static_cast<int>(at.x), static_cast<int>(at.y));
  return image;
}

}  // namespace rv
