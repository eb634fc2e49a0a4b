#pragma once
// The camera look on a RAW decode: the file's embedded preview read, the look fitted to
// it (look_fit.h) and applied to every pixel of the 48-bit linear decode. Where the look
// cannot be had, the caller keeps the neutral rendering and the note says why.
#include <cstdint>
#include <string>

#include "engine/image.h"
#include "engine/load/look/look_fit.h"

namespace rv {

// The preview as a viewer shows it (the RAW's own turn applied), or an empty picture when
// the file has none that can be read (the note then says so). With atLeast, a JPEG is
// decoded at the smallest scale its decoder offers whose longer side reaches that size.
look::Rgb8Picture ReadLookPreview(const std::string& path, std::string& note, unsigned atLeast = 0);

// Fits the look of a 48-bit linear decode (white: its white level) to the preview.
look::LookFit FitLook(FIBITMAP* linear, uint32_t white, const look::Rgb8Picture& preview,
                      const look::FitOptions& options = {});

// The decode through the look: 24-bit (FreeImage's colour order) or, with sixteen, 48-bit
// display values; the metadata and ICC profile come along.
Image ApplyLook(FIBITMAP* linear, look::CameraLook& look, bool sixteen);

// Whether an image holds display values made by the camera look (a 48-bit one is marked so
// that no tone mapping meant for linear data is laid over it).
bool HasCameraLook(FIBITMAP* image);

// The camera look of the file's 48-bit linear decode, or an empty image with the reason in
// note ("RAW look: neutral (no embedded preview)"); note says what was fitted otherwise.
Image CameraLookOf(const std::string& path, FIBITMAP* linear, uint32_t white, bool sixteen, std::string& note);

}  // namespace rv
