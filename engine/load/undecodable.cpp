#include "engine/load/undecodable.h"

#include <libraw/libraw.h>

#include <cctype>
#include <memory>

#include "engine/load/decoder_messages.h"
#include "engine/load/failure_reason.h"
#include "engine/load/raw_decoder.h"

namespace rv {
namespace {

constexpr const char* kNoPicture = "the file is damaged (no picture could be read from it)";

// DNG compressions the decoder is built without.
std::string DngKind(uint32_t compression) {
  switch (compression) {
    case 9: return "GoPro GPR";  // VC-5, needs the GoPro library
    case 52546: return "JPEG XL compressed DNG";
    default: return "DNG with compression " + std::to_string(compression);
  }
}

// "Canon EOS R6" from Make "Canon" and Model "Canon EOS R6"; "SONY ILCE-7M4" from "SONY" and "ILCE-7M4".
std::string CameraName(const TiffFacts& facts) {
  const std::string maker = facts.make.substr(0, facts.make.find(' '));
  std::string model = facts.model;
  if (model.size() > maker.size() && model[maker.size()] == ' ' &&
      std::equal(maker.begin(), maker.end(), model.begin(),
                 [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); }))
    return model;
  return maker.empty() ? model : maker + " " + model;
}

const TiffImage* MainImage(const TiffFacts& facts) {
  const TiffImage* main = nullptr;
  for (const TiffImage& image : facts.images)
    if (image.subFileType == 0 && (!main || image.width * image.height > main->width * main->height)) main = &image;
  return main;
}

}  // namespace

std::string UndecodableReasonFor(const DecoderVerdict& verdict, const TiffFacts& facts, const std::string& decoder,
                                 bool knowsCamera) {
  if (verdict.opened && verdict.unpacked) return kNoPicture;  // the decoder reads it: something else broke
  if (!verdict.unsupported) return kNoPicture;
  if (facts.dng) {
    if (const TiffImage* main = MainImage(facts))
      return "the RAW decoder cannot read this kind of file (" + DngKind(main->compression) + ")";
    return "the RAW decoder cannot read this kind of file (DNG)";
  }
  // A file that names no camera is no camera's intact RAW file (a cut one loses its header's
  // parts): only the decoder's failure is known.
  if (facts.make.empty() || facts.model.empty()) return kNoPicture;
  if (knowsCamera)
    return "the RAW decoder (" + decoder + ") cannot read this kind of file from the " + CameraName(facts);
  return "this camera (" + CameraName(facts) + ") is newer than the RAW decoder (" + decoder + ")";
}

std::string UndecodableReason(const std::string& path) {
  DecoderVerdict verdict;
  int unpacked = LIBRAW_UNSPECIFIED_ERROR;
  {
    // The decoder's reports on the RAW data stay off the console and may name the damage.
    DecoderListener listener;
    const std::unique_ptr<libraw_data_t, decltype(&libraw_close)> raw(libraw_init(0), &libraw_close);
    if (!raw) return kNoPicture;
    const int opened = libraw_open_file(raw.get(), path.c_str());
    verdict.opened = opened == LIBRAW_SUCCESS;
    unpacked = verdict.opened ? libraw_unpack(raw.get()) : opened;
    if (const auto damage = DamageReason(listener.Take().stderrLines)) return *damage;
  }
  verdict.unpacked = verdict.opened && unpacked == LIBRAW_SUCCESS;
  verdict.unsupported = unpacked == LIBRAW_FILE_UNSUPPORTED || unpacked == LIBRAW_NOT_IMPLEMENTED;
  const TiffFacts facts = ReadTiffFacts(path);
  return UndecodableReasonFor(verdict, facts, RawDecoderName(), RawDecoderKnowsCamera(facts.make, facts.model));
}

}  // namespace rv
