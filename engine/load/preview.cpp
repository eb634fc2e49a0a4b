/*
 * Turns a RAW path and the settings into a picture. Modes other than AUTO and "24" return the
 * decoder's result, with the camera look applied to the two 48-bit modes when asked. AUTO tries
 * the embedded preview first and, when that is missing, too small or broken, ends in the same
 * 24-bit rendering as "24", taking along the hazard the search found.
 */
#include "engine/load/preview.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "engine/load/heard_load.h"
#include "engine/load/load.h"
#include "engine/load/look/camera_look.h"
#include "engine/load/preview_decode.h"
#include "engine/load/raw_render.h"

namespace rv {
namespace {


std::string SizeText(const Image& image) {
  return std::to_string(image.Width()) + "x" + std::to_string(image.Height());
}

}  // namespace

bool TakesPreview(unsigned previewLongerSide, unsigned rawLongerSide, int32_t minSize) {
  if (minSize <= 0) return true;
  unsigned needed = static_cast<unsigned>(minSize);
  // With minSize 2000 and a RAW 1600 long, 1600 is enough; an unknown RAW size of 0 leaves minSize
  // as it is.
  if (rawLongerSide > 0) needed = std::min(needed, rawLongerSide);
  return previewLongerSide >= needed;
}

Image LoadRawPicture(const std::string& path, const Settings& s, std::string* loaded) {
  if (s.RawLoadAs != kRawLoadAsAuto && s.RawLoadAs != kRawLoadAs24) {
    Image image = DecodeRawHeard(path, InputLoadFlags("raw", s));
    if (image && s.RawLook == kRawLookCamera && (s.RawLoadAs == kRawLoadAs48HS || s.RawLoadAs == kRawLoadAs48)) {
      std::string look;
      ApplyCameraLook48(path, image.get(), look);
      if (loaded) *loaded = "RAW decode " + SizeText(image) + ", " + look;
    }
    return image;
  }
  std::optional<ThumbnailHazard> hazard;  // as a preview search on the way found it
  if (s.RawLoadAs == kRawLoadAsAuto) {
    const EmbeddedPreview preview = FindEmbeddedPreview(path, PreviewBytes::kAsDecoded);
    hazard = preview.hazard;
    if (preview.rawLongerSide == 0) return {};  // not a RAW file: no RAW load can succeed
    if (preview.found && TakesPreview(preview.LongerSide(), preview.rawLongerSide, s.PreviewMinSize)) {
      // A preview with broken data gives no image: the RAW data are decoded instead.
      if (Image image = DecodePreviewHeard(path, preview)) {
        if (loaded) *loaded = "embedded preview " + SizeText(image);
        return image;
      }
    }
  }
  std::string look;
  LookChooser camera;
  std::unique_ptr<EarlyLookPreview> early;  // the preview's decode beside the RAW data's
  if (s.RawLook == kRawLookCamera && s.RawBrightness != kRawBrightnessFixed) {
    early = std::make_unique<EarlyLookPreview>(path);
    hazard = early->Hazard();
    // The lambda holds look and early by reference, so both must outlive RenderRaw24, which calls
    // it after the linear decode.
    camera = [&](FIBITMAP* linear, uint32_t white) { return CameraLookFor(path, linear, white, look, early.get()); };
  }
  RawRendering rendering = RenderRaw24(path, s, camera, hazard ? &*hazard : nullptr);
  if (rendering.image && loaded) {
    char white[16];
    std::snprintf(white, sizeof white, "%.2f", rendering.whitePoint);
    *loaded = "RAW decode " + SizeText(rendering.image) + ", white point " + white;
    if (!look.empty()) *loaded += ", " + look;
  }
  // A member of a local is not moved implicitly on return, hence the explicit move.
  return std::move(rendering.image);
}

}  // namespace rv
