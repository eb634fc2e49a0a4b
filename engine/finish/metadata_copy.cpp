#include "engine/finish/metadata_copy.h"

#include <algorithm>
#include <exception>
#include <future>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/exiv2.h"
#include "engine/finish/metadata_truth.h"
#include "engine/load/row_bands.h"
#include "engine/whole_file.h"

namespace rv {
namespace {

template <typename Data, typename Predicate>
void EraseIf(Data& data, Predicate&& drop) {
  for (auto it = data.begin(); it != data.end();) it = drop(*it) ? data.erase(it) : std::next(it);
}

// The input's Exif, completed by what FreeImage wrote where the input has nothing,
// and made true for the saved picture.
Exiv2::ExifData MergeExif(const Exiv2::ExifData& input, const Exiv2::ExifData& written, unsigned width,
                          unsigned height) {
  Exiv2::ExifData exif = input;
  for (const auto& datum : written) {
    const Exiv2::ExifKey key(datum.key());
    if (exif.findKey(key) != exif.end() || IsDecoderInvention(datum.key())) continue;
    exif.add(datum);
  }
  MakeExifTrue(exif, SavedPicture{1, width, height});  // the loaders turned the pixels upright
  return exif;
}

bool IsMakerNote(const Exiv2::Exifdatum& datum) {
  const std::string group = datum.groupName();
  return Exiv2::ExifTags::isMakerGroup(group) || group == "MakerNote" || datum.key() == "Exif.Photo.MakerNote";
}

std::string Reason(const char* what, const std::exception& e) { return std::string(what) + ": " + e.what(); }

// Exiv2 edits a file in memory faster than through its file layer (which copies the
// picture in small pieces twice); the file is read once and written once.
std::vector<Exiv2::byte> ReadOrThrow(const std::string& path) {
  std::vector<Exiv2::byte> bytes;
  std::string why;
  if (!ReadWholeFile(path, bytes, why)) throw std::runtime_error(path + ": the file cannot be read (" + why + ")");
  return bytes;
}

// A write that failed and could not put the file back either: the save must not keep it.
struct FileLeftBroken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes bytes over path; a write that fails puts the original bytes back.
void WriteOrThrow(const std::string& path, const Exiv2::byte* data, size_t size,
                  const std::vector<Exiv2::byte>& original) {
  std::string why;
  bool putBack = true;
  if (WriteWholeFile(path, data, size, why, &original, &putBack)) return;
  if (!putBack) throw FileLeftBroken("the output file could not be written (" + why + ")");
  throw std::runtime_error(path + ": the file cannot be written (" + why + ")");
}

// Writes the edited image over path.
void StoreEdited(Exiv2::Image& image, const std::string& path, const std::vector<Exiv2::byte>& original) {
  Exiv2::BasicIo& io = image.io();
  if (io.open() != 0) throw std::runtime_error("the edited copy cannot be opened");
  const std::vector<Exiv2::byte> edited(io.mmap(), io.mmap() + io.size());
  io.munmap();
  io.close();
  WriteOrThrow(path, edited.data(), edited.size(), original);
}

// The segments that go into the saved file, made on a thread of their own while
// FreeImage encodes the picture, so that the file only needs them spliced in.
struct PreparedMetadata {
  std::string why;     // empty when ready
  Exiv2::Blob exif;    // the TIFF structure of the Exif segment
  std::string xmp;     // empty keeps the file's own
  Exiv2::IptcData iptc;  // empty keeps the file's own
};

constexpr size_t kMaxSegment = 65533;  // payload of one JPEG segment
const std::string kExifId("Exif\0\0", 6);
const std::string kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);
const std::string kPhotoshopId("Photoshop 3.0\0", 14);

PreparedMetadata PrepareMetadata(const std::string& inputPath, const std::string& decoderExif, unsigned width,
                                 unsigned height) {
  PreparedMetadata prepared;
  exiv2::ImagePtr input;
  try {
    exiv2::Prepare();
    input = exiv2::Open(inputPath);
    input->readMetadata();
  } catch (const std::exception& e) {
    prepared.why = Reason("the input's metadata cannot be read", e);
    return prepared;
  } catch (...) {
    prepared.why = "the input's metadata cannot be read";
    return prepared;
  }
  try {
    Exiv2::ExifData written;  // what FreeImage's round trip writes
    if (decoderExif.size() > kExifId.size() && decoderExif.compare(0, kExifId.size(), kExifId) == 0)
      Exiv2::ExifParser::decode(written, reinterpret_cast<const Exiv2::byte*>(decoderExif.data()) + kExifId.size(),
                                static_cast<uint32_t>(decoderExif.size() - kExifId.size()));
    Exiv2::ExifData exif = MergeExif(input->exifData(), written, width, height);
    const Exiv2::ByteOrder order =
        input->byteOrder() == Exiv2::invalidByteOrder ? Exiv2::littleEndian : input->byteOrder();
    Exiv2::ExifParser::encode(prepared.exif, order, exif);  // leaves out big tags that do not fit
    if (prepared.exif.size() + kExifId.size() > kMaxSegment) {  // a maker note in many small tags
      EraseIf(exif, IsMakerNote);
      prepared.exif.clear();
      Exiv2::ExifParser::encode(prepared.exif, order, exif);
    }
    if (prepared.exif.size() + kExifId.size() > kMaxSegment) throw std::runtime_error("the Exif data is too big");
    if (!input->xmpData().empty()) {
      Exiv2::XmpData xmp = input->xmpData();
      MakeXmpTrue(xmp, SavedPicture{1, width, height});
      Exiv2::XmpParser::encode(prepared.xmp, xmp, Exiv2::XmpParser::useCompactFormat);
      if (prepared.xmp.size() + kXmpId.size() > kMaxSegment) prepared.xmp.clear();  // the file keeps its own
    }
    prepared.iptc = input->iptcData();
  } catch (const std::exception& e) {
    prepared.why = Reason("the output's metadata cannot be made", e);
  } catch (...) {
    prepared.why = "the output's metadata cannot be made";
  }
  return prepared;
}

std::shared_future<PreparedMetadata> PrepareMetadataSoon(const std::string& inputPath, std::string decoderExif,
                                                         unsigned width, unsigned height) {
  if (SideWorkGetsAThread()) {
    // A copy: the arguments are moved into the task before its thread is asked for.
    try {
      return std::async(std::launch::async, PrepareMetadata, inputPath, decoderExif, width, height).share();
    } catch (const std::system_error&) {  // no thread to be had: prepare when asked
    }
  }
  return std::async(std::launch::deferred, PrepareMetadata, inputPath, std::move(decoderExif), width, height).share();
}

// The Exif block FreeImage's JPEG writer stores for image: "Exif\0\0" and a TIFF structure.
std::string FreeImageExifBlock(FIBITMAP* image) {
  FITAG* tag = nullptr;
  if (!image || !FreeImage_GetMetadata(FIMD_EXIF_RAW, image, "ExifRaw", &tag) || !FreeImage_GetTagValue(tag))
    return {};
  return std::string(static_cast<const char*>(FreeImage_GetTagValue(tag)), FreeImage_GetTagLength(tag));
}

void AppendSegment(std::vector<Exiv2::byte>& out, uint8_t marker, const std::string& id, const Exiv2::byte* data,
                   size_t size) {
  const size_t length = 2 + id.size() + size;
  out.insert(out.end(), {0xFF, marker, static_cast<Exiv2::byte>(length >> 8), static_cast<Exiv2::byte>(length)});
  out.insert(out.end(), id.begin(), id.end());
  out.insert(out.end(), data, data + size);
}

// jpeg with its Exif segment replaced by the prepared one, and its XMP and IPTC too
// where the input had some; every other segment and the picture data stay as they are.
std::vector<Exiv2::byte> Spliced(const std::vector<Exiv2::byte>& jpeg, const PreparedMetadata& m) {
  struct Segment {
    size_t at, size;
    uint8_t marker;
  };
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) throw std::runtime_error("not a JPEG file");
  std::vector<Segment> segments;
  size_t at = 2;
  for (;;) {
    if (at + 4 > jpeg.size() || jpeg[at] != 0xFF) throw std::runtime_error("a damaged JPEG file");
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xDA || marker == 0xD9) break;  // the picture data follows
    const size_t size = 2 + (size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
    if (size < 4 || at + size > jpeg.size()) throw std::runtime_error("a damaged JPEG file");
    segments.push_back({at, size, marker});
    at += size;
  }
  const auto is = [&](const Segment& s, uint8_t marker, const std::string& id) {
    return s.marker == marker && s.size >= 4 + id.size() && std::equal(id.begin(), id.end(), &jpeg[s.at + 4]);
  };
  std::vector<Exiv2::byte> out = {0xFF, 0xD8};
  out.reserve(jpeg.size() + m.exif.size() + m.xmp.size() + 1024);
  size_t next = 0;
  for (; next < segments.size() && segments[next].marker == 0xE0; ++next)  // JFIF first
    out.insert(out.end(), &jpeg[segments[next].at], &jpeg[segments[next].at] + segments[next].size);
  AppendSegment(out, 0xE1, kExifId, m.exif.data(), m.exif.size());
  if (!m.xmp.empty())
    AppendSegment(out, 0xE1, kXmpId, reinterpret_cast<const Exiv2::byte*>(m.xmp.data()), m.xmp.size());
  bool iptcWritten = false;
  if (!m.iptc.empty()) {
    const Segment* photoshop = nullptr;  // resources besides the IPTC block are kept
    for (const Segment& s : segments)
      if (!photoshop && is(s, 0xED, kPhotoshopId)) photoshop = &s;
    const Exiv2::byte* old = photoshop ? &jpeg[photoshop->at + 4 + kPhotoshopId.size()] : nullptr;
    const long oldSize = photoshop ? static_cast<long>(photoshop->size - 4 - kPhotoshopId.size()) : 0;
    const Exiv2::DataBuf irb = Exiv2::Photoshop::setIptcIrb(old, oldSize, m.iptc);
    if (exiv2::Size(irb) > 0 && exiv2::Size(irb) + kPhotoshopId.size() <= kMaxSegment) {
      AppendSegment(out, 0xED, kPhotoshopId, exiv2::Data(irb), exiv2::Size(irb));
      iptcWritten = true;
    }
  }
  for (; next < segments.size(); ++next) {
    const Segment& s = segments[next];
    if (is(s, 0xE1, kExifId) || (!m.xmp.empty() && is(s, 0xE1, kXmpId)) || (iptcWritten && is(s, 0xED, kPhotoshopId)))
      continue;
    out.insert(out.end(), &jpeg[s.at], &jpeg[s.at] + s.size);
  }
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
  return out;
}

void SpliceInto(const std::string& path, const PreparedMetadata& m) {
  const std::vector<Exiv2::byte> jpeg = ReadOrThrow(path);
  const std::vector<Exiv2::byte> spliced = Spliced(jpeg, m);
  WriteOrThrow(path, spliced.data(), spliced.size(), jpeg);
}

bool RemoveAllMetadata(const std::string& path, std::string& why) {
  try {
    exiv2::Prepare();
    const std::vector<Exiv2::byte> written = ReadOrThrow(path);
    const exiv2::ImagePtr image = exiv2::Open(written.data(), written.size());
    image->readMetadata();
    if (image->exifData().empty() && image->xmpData().empty() && image->xmpPacket().empty() &&
        image->iptcData().empty() && image->comment().empty())
      return true;
    image->clearExifData();
    image->clearXmpData();
    image->clearXmpPacket();
    image->clearIptcData();
    image->clearComment();
    image->writeMetadata();
    StoreEdited(*image, path, written);
  } catch (const FileLeftBroken&) {
    throw;
  } catch (const std::exception& e) {
    why = Reason("the output's metadata cannot be removed", e);
    return false;
  } catch (...) {
    why = "the output's metadata cannot be removed";
    return false;
  }
  return true;
}

}  // namespace

void DropMetadataForNone(FIBITMAP* image, const Settings& s) {
  if (!image || s.Metadata != kMetadataNone) return;
  for (int model = FIMD_COMMENTS; model <= FIMD_EXIF_RAW; ++model)
    FreeImage_SetMetadata(static_cast<FREE_IMAGE_MDMODEL>(model), image, nullptr, nullptr);
}

PostWriteStep MetadataWriter(const Settings& s, int outputFif, const std::string& inputPath, unsigned width,
                             unsigned height, MetadataNote note, FIBITMAP* saved) {
  if (outputFif != FIF_JPEG || (s.Metadata != kMetadataAll && s.Metadata != kMetadataNone)) return {};
  if (s.Metadata == kMetadataNone) {
    return [note = std::move(note)](const std::string& temporaryPath) {
      std::string why;
      if (!RemoveAllMetadata(temporaryPath, why) && note) note("Metadata: NONE (" + why + ")");
    };
  }
  return [prepared = PrepareMetadataSoon(inputPath, FreeImageExifBlock(saved), width, height),
          note = std::move(note)](const std::string& temporaryPath) {
    const PreparedMetadata& m = prepared.get();
    std::string why = m.why;
    if (why.empty()) {
      try {
        SpliceInto(temporaryPath, m);
      } catch (const FileLeftBroken&) {
        throw;  // fails the save
      } catch (const std::exception& e) {
        why = Reason("the output's metadata cannot be written", e);
      }
    }
    if (!why.empty() && note) note("Metadata: BASIC (" + why + ")");
  };
}

}  // namespace rv

