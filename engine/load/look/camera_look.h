#pragma once
// The camera look on a RAW decode: the file's embedded preview read, the look fitted to
// it (look_fit.h) and handed to the RAW rendering as its per-row step on the 16-bit linear
// decode (raw_render.h). Where the look cannot be had, the neutral rendering stays and the
// note says why.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "engine/image.h"
#include "engine/load/look/look_fit.h"
#include "engine/load/raw_render.h"
#include "engine/load/raw_thumbnail.h"

namespace rv {

// The preview as a viewer shows it (the RAW's own turn applied), or an empty picture when
// the file has none that can be read (the note then says so). With atLeast, a JPEG is
// decoded at the smallest scale its decoder offers whose longer side reaches that size.
look::Rgb8Picture ReadLookPreview(const std::string& path, std::string& note, unsigned atLeast = 0);

// The file's preview for the camera look, found when this is made and decoded on a thread
// of its own while the RAW data are decoded (where the decoder has more than one thread;
// otherwise when taken).
class EarlyLookPreview {
 public:
  explicit EarlyLookPreview(const std::string& path);
  ~EarlyLookPreview();
  EarlyLookPreview(const EarlyLookPreview&) = delete;
  EarlyLookPreview& operator=(const EarlyLookPreview&) = delete;
  // What ReadLookPreview(path, note, look::kFitSide) gives; once.
  look::Rgb8Picture Take(std::string& note);
  // The file's thumbnail hazard, found on the way.
  const ThumbnailHazard& Hazard() const { return found_.hazard; }

 private:
  EmbeddedPreview found_;
  look::Rgb8Picture picture_;
  std::string note_;
  std::thread thread_;
};

// Fits the look of a 48-bit linear decode (white: its white level) to the preview.
look::LookFit FitLook(FIBITMAP* linear, uint32_t white, const look::Rgb8Picture& preview,
                      const look::FitOptions& options = {});

// A fitted look as the rendering's row step for the rows of `linear`: each row becomes
// 16-bit display values, which its 8-bit table then rounds.
std::unique_ptr<LinearLook> RowLook(look::CameraLook look, FIBITMAP* linear);

// The camera look for the file's 48-bit linear decode, or nullptr with the reason in note
// ("RAW look: neutral (no embedded preview)"); note says what was fitted otherwise. The
// preview is early's where given, else read here.
std::unique_ptr<LinearLook> CameraLookFor(const std::string& path, FIBITMAP* linear, uint32_t white,
                                          std::string& note, EarlyLookPreview* early = nullptr);

// The camera look laid over a 48-bit decode in place, for output that keeps 16 bits; false
// when the neutral decode stays. The image is marked, so that no tone mapping meant for
// linear data is laid over it.
bool ApplyCameraLook48(const std::string& path, FIBITMAP* linear, std::string& note);
bool HasCameraLook(FIBITMAP* image);

}  // namespace rv
