#include "engine/heard_load.h"

#include "engine/cut_short.h"
#include "engine/decoder_messages.h"
#include "engine/failure_reason.h"
#include "engine/load.h"

namespace rv {

Image DecodeRawHeard(const std::string& path, int flags) {
  DecoderListener* listener = DecoderListener::Active();
  Image image(FreeImage_Load(FIF_RAW, path.c_str(), flags));
  if (!listener) return image;
  std::vector<std::string> heard = listener->Take();
  if ((flags & RAW_PREVIEW) && image && HeardCorruptJpeg(heard)) {
    image = Image(FreeImage_Load(FIF_RAW, path.c_str(), RAW_DISPLAY));
    heard = listener->Take();
  }
  // The preview's own warnings are not the RAW data's damage: that preview is gone.
  if (const auto damage = DamageReason(heard, false)) {
    listener->NoteDamage(*damage);
    return {};
  }
  return image;
}

FileOutcome LoadHeard(const std::string& path, const Settings& s, Image& image) {
  if (const auto problem = ReadProblem(path)) return FileOutcome::Failed(FileStage::Read, *problem);
  std::string damage;
  {
    DecoderListener listener;
    image = LoadInputImage(path, s);
    // What is left was said by the attempts after the RAW decoder: for them the file is the JPEG.
    if (const auto late = DamageReason(listener.Take(), image.get() != nullptr)) listener.NoteDamage(*late);
    damage = listener.Damage();
  }
  if (!damage.empty()) {
    image = Image();
    return FileOutcome::Failed(FileStage::Load, damage);
  }
  if (!image || image.Width() == 0 || image.Height() == 0) {
    image = Image();
    return FileOutcome::Failed(FileStage::Load, TiffPointsPastEnd(path) ? "the file is cut short"
                                                                        : "not a RAW or JPEG file");
  }
  return {};
}

}  // namespace rv
