#include "engine/load/look/camera_look.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "engine/load/decoder_messages.h"
#include "engine/load/failure_reason.h"
#include "engine/load/raw_thumbnail.h"
#include "engine/load/row_bands.h"

namespace rv {
namespace {

constexpr const char* kNeutral = "RAW look: neutral (";

look::LinearRows RowsOf(FIBITMAP* linear) {
  const unsigned height = FreeImage_GetHeight(linear);
  return {FreeImage_GetWidth(linear), height, [linear, height](unsigned y) {
            return reinterpret_cast<const uint16_t*>(FreeImage_GetScanLine(linear, static_cast<int>(height - 1 - y)));
          }};
}

// A JPEG preview through FreeImage's JPEG decoder; a decoder that complains gives none.
look::Rgb8Picture DecodeJpeg(std::vector<uint8_t>& bytes, unsigned atLeast) {
  ThreadMessages messages;
  FIMEMORY* memory = FreeImage_OpenMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
  // The upper 16 bits of the flags ask FreeImage's JPEG decoder for a scaled decode.
  Image jpeg(FreeImage_LoadFromMemory(FIF_JPEG, memory, JPEG_ACCURATE | static_cast<int>(std::min(atLeast, 65535u) << 16)));
  FreeImage_CloseMemory(memory);
  // FreeImage's JPEG decoder speaks through its message callback, on this thread.
  const std::vector<std::string> heard = messages.Take();
  if (HeardCorruptJpeg(heard) || DamageReason(heard)) return {};
  if (!jpeg || FreeImage_GetBPP(jpeg.get()) != 24) {
    if (!jpeg) return {};
    jpeg = Image(FreeImage_ConvertTo24Bits(jpeg.get()));
    if (!jpeg) return {};
  }
  look::Rgb8Picture picture{jpeg.Width(), jpeg.Height(), {}};
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  for (unsigned y = 0; y < picture.height; ++y) {
    const BYTE* line = FreeImage_GetScanLine(jpeg.get(), static_cast<int>(picture.height - 1 - y));
    for (unsigned x = 0; x < picture.width; ++x, line += 3) {
      uint8_t* to = picture.At(x, y);
      to[0] = line[FI_RGBA_RED], to[1] = line[FI_RGBA_GREEN], to[2] = line[FI_RGBA_BLUE];
    }
  }
  return picture;
}

}  // namespace

constexpr const char* kLookTag = "RawLook";

bool HasCameraLook(FIBITMAP* image) {
  FITAG* tag = nullptr;
  return image && FreeImage_GetMetadata(FIMD_CUSTOM, image, kLookTag, &tag) && tag;
}

namespace {

// The found preview's picture as a viewer shows it, or none with the reason in note.
look::Rgb8Picture PictureOf(EmbeddedPreview& preview, unsigned atLeast, std::string& note) {
  if (!preview.found || preview.bytes.empty()) {
    note = std::string(kNeutral) + "no embedded preview)";
    return {};
  }
  look::Rgb8Picture picture;
  if (preview.jpeg) {
    picture = DecodeJpeg(preview.bytes, atLeast);
  } else if (preview.bytes.size() == static_cast<size_t>(preview.width) * preview.height * 3) {
    picture = {preview.width, preview.height, preview.bytes};  // LibRaw's RGB bitmap
  }
  if (picture.width == 0 || picture.height == 0) {
    note = std::string(kNeutral) + "the embedded preview cannot be read)";
    return {};
  }
  return look::Oriented(picture, preview.orientation);
}

}  // namespace

look::Rgb8Picture ReadLookPreview(const std::string& path, std::string& note, unsigned atLeast) {
  EmbeddedPreview preview = FindEmbeddedPreview(path, PreviewBytes::kStored);
  return PictureOf(preview, atLeast, note);
}

EarlyLookPreview::EarlyLookPreview(const std::string& path) : found_(FindEmbeddedPreview(path, PreviewBytes::kStored)) {
  // A decoder with one thread keeps to it: the preview is then decoded when taken.
  if (found_.found && SideWorkGetsAThread())
    thread_ = std::thread([this] { picture_ = PictureOf(found_, look::kFitSide, note_); });
}

EarlyLookPreview::~EarlyLookPreview() {
  if (thread_.joinable()) thread_.join();
}

look::Rgb8Picture EarlyLookPreview::Take(std::string& note) {
  if (thread_.joinable()) {
    thread_.join();
  } else {
    picture_ = PictureOf(found_, look::kFitSide, note_);
  }
  note = note_;
  return std::move(picture_);
}

look::LookFit FitLook(FIBITMAP* linear, uint32_t white, const look::Rgb8Picture& preview,
                      const look::FitOptions& options) {
  // The few levels the verdict asks for, not a whole table.
  const auto neutral = [white](float x) {
    const double level = std::clamp(static_cast<double>(x) * white, 0.0, 65535.0);
    return DisplayLevel(static_cast<uint32_t>(level + 0.5), white) / 255.0f;
  };
  return look::FitCameraLook(RowsOf(linear), static_cast<float>(white), preview, neutral, options);
}

namespace {

// The decode's rows through the fitted look. The rendering hands over rows of the decode
// the look was made for; their place in the picture follows from where they lie in it.
class CameraRowLook : public LinearLook {
 public:
  CameraRowLook(look::CameraLook look, FIBITMAP* linear)
      : look_(std::move(look)),
        bits_(FreeImage_GetBits(linear)),
        pitch_(FreeImage_GetPitch(linear)),
        height_(FreeImage_GetHeight(linear)) {
    look_.Prepare(FreeImage_GetWidth(linear), height_);
  }
  void TransformRow(FIRGB16* row, unsigned) const override {
    auto* values = reinterpret_cast<uint16_t*>(row);
    look_.MapRow16(values, RowOf(row), values);
  }
  bool RendersLines() const override { return true; }
  void RowToLine(const FIRGB16* row, unsigned, BYTE* line) const override {
    look_.MapRow8(reinterpret_cast<const uint16_t*>(row), RowOf(row), line, FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, 3);
  }

 private:
  // The picture's row (top first) of a row of the decode's bitmap (bottom first).
  unsigned RowOf(const FIRGB16* row) const {
    const auto line = static_cast<unsigned>((reinterpret_cast<const BYTE*>(row) - bits_) / pitch_);
    return height_ - 1 - std::min(line, height_ - 1);
  }

  look::CameraLook look_;
  const BYTE* bits_;
  unsigned pitch_, height_;
};

}  // namespace

std::unique_ptr<LinearLook> RowLook(look::CameraLook look, FIBITMAP* linear) {
  return std::make_unique<CameraRowLook>(std::move(look), linear);
}

std::unique_ptr<LinearLook> CameraLookFor(const std::string& path, FIBITMAP* linear, uint32_t white,
                                          std::string& note, EarlyLookPreview* early) {
  if (!linear || FreeImage_GetImageType(linear) != FIT_RGB16) return nullptr;
  const look::Rgb8Picture preview = early ? early->Take(note) : ReadLookPreview(path, note, look::kFitSide);
  if (preview.width == 0) return nullptr;
  look::LookFit fit = FitLook(linear, white, preview);
  if (!fit.ok) {
    note = std::string(kNeutral) + fit.reason + ")";
    return nullptr;
  }
  char text[128];
  std::snprintf(text, sizeof text, "RAW look: camera (fitted to the preview at %ux%u, residual %.1f, neutral %.1f)",
                preview.width, preview.height, fit.residual, fit.neutral);
  note = text;
  return RowLook(std::move(fit.look), linear);
}

bool ApplyCameraLook48(const std::string& path, FIBITMAP* linear, std::string& note) {
  const std::unique_ptr<LinearLook> look = CameraLookFor(path, linear, AutoWhiteLevel(linear), note);
  if (!look) return false;
  ApplyLook(linear, *look);
  FreeImage_SetMetadataKeyValue(FIMD_CUSTOM, linear, kLookTag, "CAMERA");
  return true;
}

}  // namespace rv
