/*
 * Decides whether a RAW file is loaded as its embedded preview or decoded in full. In AUTO,
 * LoadRawPicture gets the RAW's size from FreeImage and the preview's from Exiv2, and TakesPreview
 * compares them. Exiv2 serves only for that choice: the pixels come from FreeImage or RenderRaw24.
 */
#include "engine/preview.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>

#include <exiv2/exiv2.hpp>

#include "engine/load.h"
#include "engine/raw_render.h"

namespace rv {
namespace {

constexpr int32_t kRawLoadAsAuto = 0;
constexpr int32_t kRawLoadAs24 = 3;

// Exiv2 writes its warnings to stderr; a console run keeps its own lines only.
void QuietMetadataReader() {
  // Exiv2's log level is global to the process, so one call is enough, even with several threads.
  static std::once_flag once;
  std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

std::string SizeText(const Image& image) {
  return std::to_string(image.Width()) + "x" + std::to_string(image.Height());
}

}  // namespace

EmbeddedPreview FindEmbeddedPreview(const std::string& path, bool readBytes) {
  QuietMetadataReader();
  EmbeddedPreview preview;
  // Fields are filled as reading proceeds and an exception keeps those already set: orientation
  // can be valid with found false, and found can be true with bytes empty.
  try {
    const auto file = Exiv2::ImageFactory::open(path);
    if (!file.get()) return preview;
    file->readMetadata();
    const Exiv2::ExifData& exif = file->exifData();
    if (const auto tag = Exiv2::orientation(exif); tag != exif.end() && tag->count() > 0) {
      const long value = tag->toLong();
      // Exif defines orientations 1 to 8; another value leaves the default 1.
      if (value >= 1 && value <= 8) preview.orientation = static_cast<int>(value);
    }
    const Exiv2::PreviewManager manager(*file);
    const Exiv2::PreviewPropertiesList list = manager.getPreviewProperties();
    if (list.empty()) return preview;
    const Exiv2::PreviewProperties& largest = list.back();  // sorted by area, smallest first
    preview.found = true;
    preview.width = static_cast<unsigned>(largest.width_);
    preview.height = static_cast<unsigned>(largest.height_);
    preview.jpeg = largest.mimeType_ == "image/jpeg";
    if (readBytes) {
      const Exiv2::PreviewImage image = manager.getPreviewImage(largest);
      preview.bytes.assign(image.pData(), image.pData() + image.size());
    }
  } catch (const std::exception&) {
    // A file the metadata reader does not know lists no preview.
  }
  return preview;
}

unsigned RawLongerSide(const std::string& path) {
  // A failed load leaves a missing image, whose sides count as 0.
  const Image header(FreeImage_Load(FIF_RAW, path.c_str(), FIF_LOAD_NOPIXELS));
  return std::max(header.Width(), header.Height());
}

bool TakesPreview(unsigned previewLongerSide, unsigned rawLongerSide, int32_t minSize) {
  if (minSize <= 0) return true;
  unsigned needed = static_cast<unsigned>(minSize);
  // A small RAW lowers the demand: with minSize 2000 and a RAW side of 1600, a preview of 1600 is
  // enough. A RAW side of 0 leaves minSize as it is.
  if (rawLongerSide > 0) needed = std::min(needed, rawLongerSide);
  return previewLongerSide >= needed;
}

Image LoadRawPicture(const std::string& path, const Settings& s, std::string* loaded) {
  // These modes leave loaded untouched.
  if (s.RawLoadAs != kRawLoadAsAuto && s.RawLoadAs != kRawLoadAs24)
    return Image(FreeImage_Load(FIF_RAW, path.c_str(), InputLoadFlags("raw", s)));
  if (s.RawLoadAs == kRawLoadAsAuto) {
    // Asked first, as it both rejects other files and caps the size TakesPreview demands.
    const unsigned rawSide = RawLongerSide(path);
    if (rawSide == 0) return {};  // not a RAW file: no RAW load can succeed
    const EmbeddedPreview preview = FindEmbeddedPreview(path);
    if (preview.found && TakesPreview(preview.LongerSide(), rawSide, s.PreviewMinSize)) {
      Image image(FreeImage_Load(FIF_RAW, path.c_str(), RAW_PREVIEW));
      if (image && loaded) *loaded = "embedded preview " + SizeText(image);
      return image;
    }
  }
  // Reached by "24" directly, and by AUTO when no preview was found or it was too small.
  RawRendering rendering = RenderRaw24(path, s);
  if (rendering.image && loaded) {
    char white[16];
    std::snprintf(white, sizeof white, "%.2f", rendering.whitePoint);
    *loaded = "RAW decode " + SizeText(rendering.image) + ", white point " + white;
  }
  // A member of a local is not moved implicitly on return, hence the explicit move.
  return std::move(rendering.image);
}

}  // namespace rv
