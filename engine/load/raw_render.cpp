/*
 * Renders RAW data to a 24-bit bitmap whose brightness follows the picture. RenderRaw24 decodes to
 * linear 16-bit pixels, measures a white level from their histogram, lets the caller choose a look
 * for that level, and maps each pixel through a 65536-level table or the look's own line
 * rendering. Pixel work is split into bands of rows that run side by side, so a look's row methods
 * must bear concurrent calls.
 */
#include "engine/load/raw_render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/load/heard_load.h"
#include "engine/load/row_bands.h"

namespace rv {
namespace {

constexpr double kPower = 0.45;     // BT.709
constexpr double kToeSlope = 4.5;
constexpr double kClipShare = 0.01;  // the share of the brightest channel that may clip
constexpr int kBinShift = 3;         // 8192 bins of 8 levels
constexpr int kBins = 65536 >> kBinShift;
// The search for white stops here, so a measured level is at least 32 * 8 = 256, even for a black
// picture.
constexpr int kLowestBin = 32;

// Where the linear toe meets the power segment, and the segment's offset, chosen so
// value and slope are continuous: ts*r0 = (1+a)*r0^p - a and ts = p*(1+a)*r0^(p-1).
struct CurveJoint {
  double knee = 0, offset = 0;
};

CurveJoint SolveJoint() {
  // For a knee r0 the slope condition gives a; the value condition then has a
  // single sign change on (0, 1), found by halving.
  auto offsetFor = [](double r0) { return kToeSlope * std::pow(r0, 1 - kPower) / kPower - 1; };
  auto mismatch = [&](double r0) {
    const double a = offsetFor(r0);
    return (1 + a) * std::pow(r0, kPower) - a - kToeSlope * r0;
  };
  double lo = 1e-9, hi = 1.0 / kToeSlope;
  // The mismatch is positive near 0 and negative at the upper end, so a positive value raises lo.
  // A hundred halvings use up a double's precision; the knee lands near 0.018, the offset near
  // 0.099.
  for (int i = 0; i < 100; ++i) {
    const double mid = (lo + hi) / 2;
    (mismatch(mid) > 0 ? lo : hi) = mid;
  }
  const double knee = (lo + hi) / 2;
  return {knee, offsetFor(knee)};
}

}  // namespace

uint32_t AutoWhiteLevel(FIBITMAP* rgb16) {
  // 65536 lies one above the highest 16-bit level, so it stretches nothing; RenderRaw24 turns it
  // into a white point of 1.0.
  if (!rgb16 || FreeImage_GetImageType(rgb16) != FIT_RGB16) return 65536;
  const unsigned width = FreeImage_GetWidth(rgb16), height = FreeImage_GetHeight(rgb16);
  // One histogram per band of rows, added up after: no thread waits for another.
  const unsigned threads = PixelThreadBudget();
  std::vector<std::vector<uint32_t>> bands(std::max(1u, std::min(threads, height)));
  std::atomic<unsigned> next{0};
  ForEachRowBand(height, threads, [&](unsigned first, unsigned end) {
    // The atomic counter gives each call its own histogram, which holds only while there are no
    // more calls than bands. One that no call claims stays empty and adds nothing to the sum.
    std::vector<uint32_t>& histogram = bands[next++];
    histogram.assign(3 * kBins, 0);
    uint32_t* red = histogram.data();
    uint32_t* green = red + kBins;
    uint32_t* blue = green + kBins;
    for (unsigned y = first; y < end; ++y) {
      const auto* pixel = reinterpret_cast<const FIRGB16*>(FreeImage_GetScanLine(rgb16, y));
      for (unsigned x = 0; x < width; ++x, ++pixel) {
        ++red[pixel->red >> kBinShift];
        ++green[pixel->green >> kBinShift];
        ++blue[pixel->blue >> kBinShift];
      }
    }
  });
  std::vector<uint32_t> histogram(3 * kBins, 0);
  for (const std::vector<uint32_t>& band : bands)
    for (std::size_t i = 0; i < band.size(); ++i) histogram[i] += band[i];
  const uint32_t* red = histogram.data();
  const uint32_t* green = red + kBins;
  const uint32_t* blue = green + kBins;
  const double clipped = static_cast<double>(width) * height * kClipShare;
  int white = 0;
  for (const uint32_t* channel : {red, green, blue}) {
    // Walks down from the top bin until more than the allowed share lies at or above it. For
    // 6000x4000 pixels that share is 240000; if the count passes it in bin 4000, this channel
    // gives level 32000. The highest of the three channels wins, so no channel clips much beyond
    // the share.
    int bin = kBins;
    double total = 0;
    while (--bin > kLowestBin) {
      if ((total += channel[bin]) > clipped) break;
    }
    white = std::max(white, bin);
  }
  return static_cast<uint32_t>(white) << kBinShift;
}

uint8_t DisplayLevel(uint32_t level, uint32_t white) {
  static const CurveJoint joint = SolveJoint();
  // A white of 0 counts as fully bright, which avoids the division. Level 100 with white 10000
  // gives 0.01, below the knee, so v is 0.045 and the result floor(11.52) = 11.
  const double r = white ? static_cast<double>(level) / white : 1.0;
  if (r >= 1) return 255;
  const double v = r < joint.knee ? r * kToeSlope : std::pow(r, kPower) * (1 + joint.offset) - joint.offset;
  return static_cast<uint8_t>(std::clamp(std::floor(v * 256), 0.0, 255.0));
}

void BuildDisplayCurve(uint32_t white, DisplayCurve& curve) {
  for (uint32_t level = 0; level < curve.size(); ++level) curve[level] = DisplayLevel(level, white);
}

Image MapToDisplay(FIBITMAP* rgb16, const DisplayCurve& curve, const LinearLook* look) {
  if (!rgb16 || FreeImage_GetImageType(rgb16) != FIT_RGB16) return {};
  const unsigned width = FreeImage_GetWidth(rgb16), height = FreeImage_GetHeight(rgb16);
  Image out(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
  if (!out) return out;
  // A look's own table replaces the caller's, which may then be left unfilled.
  const DisplayCurve& table = look && look->EightBitCurve() ? *look->EightBitCurve() : curve;
  // The one pass over the decoded pixels: the look in place on each row, then the table
  // into the bitmap that is saved (or the look's own rendering straight into it).
  ForEachRowBand(height, PixelThreadBudget(), [&](unsigned first, unsigned end) {
    for (unsigned y = first; y < end; ++y) {
      auto* in = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(rgb16, y));
      BYTE* line = FreeImage_GetScanLine(out.get(), y);
      if (look && look->RendersLines()) {
        look->RowToLine(in, width, line);
        continue;
      }
      // Overwrites the decoded row, so the same bitmap cannot be mapped a second time with a look.
      if (look) look->TransformRow(in, width);
      for (unsigned x = 0; x < width; ++x, ++in, line += 3) {
        line[FI_RGBA_RED] = table[in->red];
        line[FI_RGBA_GREEN] = table[in->green];
        line[FI_RGBA_BLUE] = table[in->blue];
      }
    }
  });
  // The new bitmap starts without metadata or profile, so both are carried over from the decoded
  // one.
  FreeImage_CloneMetadata(out.get(), rgb16);
  if (const FIICCPROFILE* icc = FreeImage_GetICCProfile(rgb16); icc && icc->data && icc->size)
    FreeImage_CreateICCProfile(out.get(), icc->data, icc->size);
  return out;
}

void ApplyLook(FIBITMAP* rgb16, const LinearLook& look) {
  if (!rgb16 || FreeImage_GetImageType(rgb16) != FIT_RGB16) return;
  const unsigned width = FreeImage_GetWidth(rgb16);
  ForEachRowBand(FreeImage_GetHeight(rgb16), PixelThreadBudget(), [&](unsigned first, unsigned end) {
    for (unsigned y = first; y < end; ++y)
      look.TransformRow(reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(rgb16, y)), width);
  });
}

RawRendering RenderRaw24(const std::string& path, const Settings& s, const LookChooser& chooseLook,
                         const ThumbnailHazard* hazard) {
  // Here the decoder does the brightening itself: no white is measured and chooseLook is not
  // called.
  if (s.RawBrightness == kRawBrightnessFixed) return {DecodeRawHeard(path, RAW_DISPLAY, hazard), 1.0};
  const Image linear = DecodeRawHeard(path, RAW_DEFAULT, hazard);
  if (!linear) return {};
  const uint32_t white = AutoWhiteLevel(linear.get());
  const std::unique_ptr<LinearLook> look = chooseLook ? chooseLook(linear.get(), white) : nullptr;
  auto curve = std::make_unique<DisplayCurve>();
  // This condition must match the cases in which MapToDisplay ignores the curve, or pixels would
  // go through an unfilled table.
  if (!look || !(look->RendersLines() || look->EightBitCurve())) BuildDisplayCurve(white, *curve);
  return {MapToDisplay(linear.get(), *curve, look.get()), white / 65536.0};
}

}  // namespace rv
