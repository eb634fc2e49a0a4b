#pragma once
// The 24-bit rendering of a RAW file: a linear 48-bit decode, a white point
// taken from the picture itself, and the display curve the 8-bit decode uses.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/image.h"
#include "engine/load/raw_thumbnail.h"
#include "formats/keywords.h"
#include "settings/settings.h"

namespace rv {

struct RawRendering {
  Image image;              // 24-bit RGB, or empty
  double whitePoint = 1.0;  // the linear level drawn as white, as a fraction of full scale
};

// The linear 16-bit level that becomes white: the level at which the brightest
// channel's top 1% of pixels begins (histogram bins of 8 levels, never below bin 32).
// 65536 for an image that is not 48-bit RGB.
uint32_t AutoWhiteLevel(FIBITMAP* rgb16);

// Linear 16-bit level to 8-bit display value: the BT.709 curve (power 0.45,
// toe slope 4.5), with white at `white` and everything above clipped.
using DisplayCurve = std::array<uint8_t, 65536>;
void BuildDisplayCurve(uint32_t white, DisplayCurve& curve);
// One level of that curve.
uint8_t DisplayLevel(uint32_t level, uint32_t white);

// A per-pixel step on the linear 16-bit decode, run inside the one pass that makes the
// 24-bit picture (or on its own over a 48-bit one): a rendering such as a camera look.
class LinearLook {
 public:
  virtual ~LinearLook() = default;
  // Changes `count` pixels of one row of linear RGB in place. Rows are handed to several
  // threads at once: this must not change shared state.
  virtual void TransformRow(FIRGB16* row, unsigned count) const = 0;
  // The 16-bit to 8-bit table used after TransformRow, in place of the display curve (for a
  // look that brings its own tone curve); nullptr keeps the display curve.
  virtual const DisplayCurve* EightBitCurve() const { return nullptr; }
  // Whether the look renders rows to 8 bits itself, tone curve included (RowToLine); the
  // 24-bit pass then needs neither TransformRow nor a table.
  virtual bool RendersLines() const { return false; }
  // Renders one row of the linear decode straight into a 24-bit line (FreeImage's byte
  // order), without changing the row; for a look that RendersLines.
  virtual void RowToLine(const FIRGB16*, unsigned, BYTE*) const {}
};

// Picks the look for one decoded file from its linear decode and its white level, before
// the pass; nullptr keeps the neutral rendering.
using LookChooser = std::function<std::unique_ptr<LinearLook>(FIBITMAP* linear, uint32_t white)>;

// A 24-bit copy of a 48-bit RGB image through the curve, with its metadata and ICC profile.
// With a look, each row of rgb16 first goes through it (in place), or, where the look
// renders rows to 8 bits itself, straight into the copy.
Image MapToDisplay(FIBITMAP* rgb16, const DisplayCurve& curve, const LinearLook* look = nullptr);

// A look over a whole 48-bit image in place, for output that keeps 16 bits.
void ApplyLook(FIBITMAP* rgb16, const LinearLook& look);

// Decodes the whole RAW image to 24 bits: with RawBrightness AUTO through the white point
// above (and the look chooseLook picks, if any), with FIXED FreeImage's own 24-bit decode
// unchanged. hazard: the file's thumbnail hazard where the caller has it (DecodeRawHeard).
RawRendering RenderRaw24(const std::string& path, const Settings& s, const LookChooser& chooseLook = {},
                         const ThumbnailHazard* hazard = nullptr);

}  // namespace rv
