#include "engine/finish/preview_copy.h"

#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <turbojpeg.h>

#include "engine/console.h"
#include "engine/exiv2.h"
#include "engine/finish/metadata_truth.h"
#include "engine/whole_file.h"
#include "engine/load/file_info.h"
#include "engine/finish/output.h"
#include "engine/load/preview.h"
#include "engine/load/row_bands.h"
#include "engine/finish/save.h"
#include "formats/keywords.h"
#include "naming/filename_mask.h"

namespace rv {
namespace {

constexpr int kOrientationTurns[9] = {TJXOP_NONE,      TJXOP_NONE,   TJXOP_HFLIP,      TJXOP_ROT180, TJXOP_VFLIP,
                                      TJXOP_TRANSPOSE, TJXOP_ROT90, TJXOP_TRANSVERSE, TJXOP_ROT270};

using TjHandle = std::unique_ptr<void, decltype(&tjDestroy)>;

struct JpegHeader {
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
};

// The frame header of a grey, YCbCr or RGB JPEG; nullopt for any other.
std::optional<JpegHeader> ReadHeader(const std::vector<uint8_t>& jpeg) {
  const TjHandle decoder(tjInitDecompress(), &tjDestroy);
  JpegHeader h;
  if (!decoder || tjDecompressHeader3(decoder.get(), jpeg.data(), jpeg.size(), &h.width, &h.height, &h.subsampling,
                                      &h.colorspace) != 0)
    return std::nullopt;
  if (h.colorspace != TJCS_GRAY && h.colorspace != TJCS_YCbCr && h.colorspace != TJCS_RGB) return std::nullopt;
  return h;
}

// Decodes at an eighth of the size: every entropy-coded byte is still read, so
// corrupt or missing data shows as the decoder's warning, at little cost.
bool DecodesCleanly(tjhandle decoder, const std::vector<uint8_t>& jpeg, const JpegHeader& h) {
  const tjscalingfactor eighth{1, 8};
  const int w = TJSCALED(h.width, eighth), height = TJSCALED(h.height, eighth);
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * height * 3);
  return tjDecompress2(decoder, jpeg.data(), jpeg.size(), pixels.data(), w, 0, height, TJPF_RGB, TJFLAG_FASTDCT) == 0;
}

// Whether the segments before the first scan hold an Exif APP1 segment.
bool HasExifSegment(const std::vector<uint8_t>& jpeg) {
  size_t at = 2;  // after SOI
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xDA) return false;  // start of scan: no more metadata segments
    const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (marker == 0xE1 && length >= 8 && at + 10 <= jpeg.size() && std::memcmp(&jpeg[at + 4], "Exif\0\0", 6) == 0)
      return true;
    at += 2 + length;
  }
  return false;
}

// The Exif of a JPEG in memory made true for stored pixels a viewer must turn by orientation
// (1: none); a JPEG without Exif that should read 1 is left byte for byte. The entropy-coded
// data is never rewritten.
bool SetOrientation(std::vector<uint8_t>& jpeg, int orientation) {
  if (orientation == 1 && !HasExifSegment(jpeg)) return true;
  try {
    exiv2::Prepare();
    const exiv2::ImagePtr image = exiv2::Open(jpeg.data(), jpeg.size());
    if (!image) return false;
    image->readMetadata();
    if (!MakeExifTrue(image->exifData(), SavedPicture{static_cast<uint16_t>(orientation), 0, 0, true})) return true;
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    if (io.open() != 0) return false;
    std::vector<uint8_t> written(static_cast<size_t>(io.size()));
    const size_t read = static_cast<size_t>(io.read(written.data(), written.size()));
    io.close();
    if (read != written.size()) return false;
    jpeg = std::move(written);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void WriteFileOrientation(const std::string& path, int orientation) {
  std::vector<uint8_t> original;
  std::string why;
  if (!ReadWholeFile(path, original, why)) throw std::runtime_error("the orientation cannot be written (" + why + ")");
  std::vector<uint8_t> jpeg = original;
  if (!SetOrientation(jpeg, orientation)) throw std::runtime_error("the orientation cannot be written");
  if (jpeg != original && !WriteWholeFile(path, jpeg, why, &original))
    throw std::runtime_error("the orientation cannot be written (" + why + ")");
}

bool AsksForPixelStep(const Settings& s) {
  return (s.DoImageRotation && s.ImageRotation >= 1 && s.ImageRotation <= 359) || s.DoImageResize ||
         s.DoImageFlipHorizontal || s.DoImageFlipVertical || s.DoImageColorCorrection || s.DoImageGreyscale ||
         s.DoImageThreshold || s.DoImageDither || s.DoFrame != kFrameNone || s.DoWatermark != kWatermarkNone;
}

namespace {

// The picture's size once turned upright.
std::pair<unsigned, unsigned> UprightSize(const JpegHeader& h, int orientation) {
  const auto w = static_cast<unsigned>(h.width), height = static_cast<unsigned>(h.height);
  return orientation >= 5 && orientation <= 8 ? std::pair{height, w} : std::pair{w, height};
}

// MakeUprightJpeg for a JPEG whose header is read; with pending, the damage check of a JPEG
// kept as stored is left running there (true once it passed) rather than waited for.
std::optional<UprightJpeg> MakeUpright(const std::vector<uint8_t>& stored, const JpegHeader& header, int orientation,
                                       std::shared_future<bool>* pending) {
  if (orientation < 1 || orientation > 8) orientation = 1;
  // The damage check reads the entropy-coded data once: the turn reads all of it too, and
  // reports corrupt data as a failure the way the decoder does.
  const auto clean = [&stored, header] {
    const TjHandle decoder(tjInitDecompress(), &tjDestroy);
    return decoder && DecodesCleanly(decoder.get(), stored, header);
  };

  const bool grey = header.colorspace == TJCS_GRAY;
  const auto [width, height] = UprightSize(header, orientation);
  UprightJpeg out{stored, width, height, grey};
  if (orientation == 1) {
    // The check reads all the scan data and the Exif edit none of it: they run side by side.
    std::shared_future<bool> checked;
    try {
      if (SideWorkGetsAThread()) checked = std::async(std::launch::async, clean).share();
    } catch (const std::system_error&) {  // no thread to be had
    }
    if (!checked.valid()) checked = std::async(std::launch::deferred, clean).share();
    const bool edited = SetOrientation(out.bytes, 1);
    if (pending && edited) {
      *pending = checked;
      return out;
    }
    if (!checked.get() || !edited) return std::nullopt;
    return out;
  }
  const TjHandle turner(tjInitTransform(), &tjDestroy);
  tjtransform turn{};
  turn.op = kOrientationTurns[orientation];
  turn.options = TJXOPT_PERFECT;
  unsigned char* turned = nullptr;
  unsigned long turnedSize = 0;
  if (turner && tjTransform(turner.get(), stored.data(), stored.size(), 1, &turned, &turnedSize, &turn, 0) == 0) {
    out.bytes.assign(turned, turned + turnedSize);
    tjFree(turned);
    if (!SetOrientation(out.bytes, 1)) return std::nullopt;
    return out;
  }
  if (turned) tjFree(turned);
  if (!clean()) return std::nullopt;
  // Partial blocks at an edge would be lost by the turn: keep the pixels, tell the viewer.
  out = {stored, static_cast<unsigned>(header.width), static_cast<unsigned>(header.height), grey, orientation};
  if (!SetOrientation(out.bytes, orientation)) return std::nullopt;
  return out;
}

}  // namespace

std::optional<UprightJpeg> MakeUprightJpeg(const std::vector<uint8_t>& stored, int orientation) {
  const std::optional<JpegHeader> header = ReadHeader(stored);
  return header ? MakeUpright(stored, *header, orientation, nullptr) : std::nullopt;
}

std::optional<FileResult> CopyPreviewStep(const Settings& s, const ConversionJob& job, const FileTask& task,
                                          const OutputClaim& claim) {
  if (!s.PreviewCopy || s.RawLoadAs != kRawLoadAsAuto || job.OutputFif != FIF_JPEG || AsksForPixelStep(s))
    return std::nullopt;
  if (!IsRegularFile(task.InputFile)) return std::nullopt;
  const EmbeddedPreview preview = FindEmbeddedPreview(task.InputFile, PreviewBytes::kStored);
  if (preview.rawLongerSide == 0 || !preview.found || !preview.jpeg ||
      !TakesPreview(preview.LongerSide(), preview.rawLongerSide, s.PreviewMinSize))
    return std::nullopt;
  // The depth the copy has must be the one the output asks for.
  const std::optional<JpegHeader> header = ReadHeader(preview.bytes);
  if (!header) return std::nullopt;
  const int32_t depth = header->colorspace == TJCS_GRAY ? 8 : 24;
  const int32_t target = SettledOutputBpp(job, depth);
  if (target != depth) return std::nullopt;

  // The input's metadata is read and made for the copy while the preview is checked and
  // turned, for the size a lossless turn gives. Not where the batch may skip the file: the
  // skip is only known when the name is claimed, after the check.
  const auto [width, height] = UprightSize(*header, preview.orientation);
  // A single run touches nothing outside its output before the rename (no name claimed, no
  // sub-folder made): there the check of the scan data goes on while the copy is written, a
  // damaged preview costing the temporary file only, and what the metadata writer says waits
  // until the copy is kept.
  const bool checkWhileWriting = !claim && !(s.KeepSubfolders && !task.SubFolder.empty());
  std::vector<std::string> notes;
  std::optional<PostWriteStep> metadata;
  if (!claim || s.IfExists != kIfExistsSkip)
    metadata = StartMetadata(s, job, task, width, height, nullptr, checkWhileWriting ? &notes : nullptr);

  std::shared_future<bool> pending;
  std::optional<UprightJpeg> upright =
      MakeUpright(preview.bytes, *header, preview.orientation, checkWhileWriting ? &pending : nullptr);
  if (!upright) return std::nullopt;
  if (upright->width != width || upright->height != height) metadata.reset();  // turned it could not be

  FileResult file;
  file.SourceBpp = depth;
  file.OutputBpp = target;
  file.ResultWidth = static_cast<int32_t>(upright->width);
  file.ResultHeight = static_cast<int32_t>(upright->height);
  file.FrameNumber = 1;
  file.OutputFile = OutputPathOf(s, job, task, file);
  // The input's metadata says Orientation 1; stored pixels that could not be turned keep theirs.
  const int orientation = upright->orientation;
  const PostWriteStep keepOrientation = [orientation, &pending](const std::string& temporary) {
    if (pending.valid() && !pending.get()) throw std::runtime_error("the preview is damaged");
    if (orientation != 1) WriteFileOrientation(temporary, orientation);
  };
  file.outcome = FinishOutput(
      s, job, task, file, claim, upright->width, upright->height,
      [&](const std::string& path, const PostWriteStep& afterWrite, std::string& why) {
        return SaveBytesAtomically(upright->bytes, path, afterWrite, &why);
      },
      keepOrientation, nullptr, metadata ? &*metadata : nullptr);
  if (pending.valid() && !pending.get()) return std::nullopt;  // damaged: the normal pipeline decides
  for (const std::string& line : notes) PrintLine(line);
  file.outcome.loaded = "preview copied";
  return file;
}

}  // namespace rv
