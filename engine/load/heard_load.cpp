#include "engine/load/heard_load.h"

#include "engine/load/decoder_messages.h"
#include "engine/load/empty_picture.h"
#include "engine/load/failure_reason.h"
#include "engine/load/file_stream.h"
#include "engine/load/load.h"
#include "engine/load/raw_structure.h"
#include "engine/load/undecodable.h"

namespace rv {
namespace {
constexpr const char* kCutShort = "the file is cut short";
constexpr const char* kDamagedThumbnail = "the file is damaged (its embedded preview is broken)";

// The RAW decoder reading through a buffer of our own: through FreeImage's file reader
// LibRaw's many small reads each become a locked fread call.
Image DecodeRawFromFile(const std::string& path, int flags, const ThumbnailHazard& hazard) {
  FileStream file(path);
  if (!file.IsOpen()) return Image(FreeImage_Load(FIF_RAW, path.c_str(), flags));
  if (hazard.boundedAt >= 0) file.BoundReadAt(hazard.boundedAt, hazard.boundedTo);
  FreeImageIO io = FileStream::Io();
  return Image(FreeImage_LoadFromHandle(FIF_RAW, &io, &file, flags));
}

}  // namespace

Image DecodeRawHeard(const std::string& path, int flags, const ThumbnailHazard* known) {
  DecoderListener* listener = DecoderListener::Active();
  const ThumbnailHazard hazard = known ? *known : ThumbnailHazardOf(path);
  if (hazard.unreadable) {
    if (listener) listener->NoteDamage(kDamagedThumbnail);
    return {};
  }
  Image image = DecodeRawFromFile(path, flags, hazard);
  if (flags & RAW_PREVIEW) return PreviewAsHeard(std::move(image));
  if (!listener) return image;
  const HeardLines heard = listener->Take();
  // Standard error carries LibRaw's own reports on the RAW data.
  if (const auto damage = DamageReason(heard.stderrLines)) {
    listener->NoteDamage(*damage);
    return {};
  }
  // Some cut-short files decode without a word, mostly black: their layout gives them away.
  if (image && TiffPointsPastEnd(path)) {
    listener->NoteDamage(kCutShort);
    return {};
  }
  // A stub where the RAW data should be decodes to black without a word.
  if (image && IsEmptyRawPicture(image.get(), path)) {
    listener->NoteDamage(kEmptyRawData);
    return {};
  }
  return image;
}

Image PreviewAsHeard(Image image) {
  DecoderListener* listener = DecoderListener::Active();
  if (!listener) return image;
  const HeardLines heard = listener->Take();
  // FreeImage's callback carries the JPEG decoder's reports, standard error LibRaw's.
  if (image && HeardCorruptJpeg(heard.freeImage)) return {};
  if (const auto damage = DamageReason(heard.stderrLines)) {
    listener->NoteDamage(*damage);
    return {};
  }
  return image;
}

FileOutcome LoadHeard(const std::string& path, const Settings& s, Image& image, std::string* loaded) {
  if (const auto problem = ReadProblem(path)) return FileOutcome::Failed(FileStage::Read, *problem);
  std::string damage;
  {
    DecoderListener listener;
    image = LoadInputImage(path, s, loaded);
    // What is left was said after the RAW decoder: by the JPEG decoder, for which the file is the JPEG.
    const HeardLines late = listener.Take();
    if (const auto reason = DamageReason(late.stderrLines)) listener.NoteDamage(*reason);
    if (image)
      if (const auto reason = DamageReason(late.freeImage)) listener.NoteDamage(*reason);
    damage = listener.Damage();
  }
  const auto fail = [&](const std::string& reason) {
    image = Image();
    return FileOutcome::Failed(FileStage::Load, reason);
  };
  if (!damage.empty()) return fail(damage);
  if (!image || image.Width() == 0 || image.Height() == 0) {
    if (TiffPointsPastEnd(path)) return fail(kCutShort);
    if (HasRawSignature(path)) return fail(UndecodableReason(path));
    return fail("not a RAW or JPEG file");
  }
  return {};
}

}  // namespace rv
