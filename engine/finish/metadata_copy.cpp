#include "engine/finish/metadata_copy.h"

#include <algorithm>
#include <array>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Exiv2 0.27 hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include "formats/product.h"

namespace rv {
namespace {

std::mutex gXmpToolkitMutex;

void LockXmpToolkit(void* data, bool lock) {
  auto* mutex = static_cast<std::mutex*>(data);
  if (lock) mutex->lock();
  else mutex->unlock();
}

// The XMP toolkit must be set up once before any thread uses it, and Exiv2's
// warnings would otherwise land on the console of a command-line run.
void PrepareExiv2() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize(LockXmpToolkit, &gXmpToolkitMutex);
  });
}

// IFDs of a RAW file that hold its other images: thumbnails, previews, the raw data.
constexpr std::array kImageGroups = {"Thumbnail", "Image2", "Image3", "SubImage1", "SubImage2",
                                     "SubImage3", "SubImage4", "SubImage5", "SubImage6", "SubImage7",
                                     "SubImage8", "SubImage9", "SubThumb1", "NikonPreview"};

// IFD0 tags that describe how the RAW file stores its pixels, not the picture. A JPEG
// records its size in the frame header and in PixelX/YDimension, never in IFD0.
constexpr std::array<uint16_t, 36> kStructureTags = {
    0x00FE, 0x00FF, 0x0100, 0x0101, 0x0102, 0x0103, 0x0106, 0x0107, 0x0108, 0x0109, 0x010A, 0x0111, 0x0115,
    0x0116, 0x0117, 0x0118, 0x0119, 0x011C, 0x013D, 0x0142, 0x0143, 0x0144, 0x0145, 0x014A,
    0x0152, 0x0153, 0x015B, 0x0200, 0x0201, 0x0202, 0x0211, 0x0212, 0x0214, 0x02BC, 0x83BB, 0x8649};
// 0x02BC, 0x83BB and 0x8649 are the XMP, IPTC and Photoshop blocks of a TIFF: the JPEG
// carries XMP and IPTC in their own segments. 0x8773 is the ICC profile of the RAW data.
constexpr uint16_t kIccProfileTag = 0x8773;

// The DNG tags run from DNGVersion to the profile gain tables; these few describe the
// camera rather than the raw data.
constexpr uint16_t kFirstDngTag = 0xC612, kLastDngTag = 0xCD3F;
constexpr std::array<uint16_t, 5> kDescriptiveDngTags = {0xC614, 0xC615, 0xC62F, 0xC630, 0xC68B};

// What the RAW decoder writes by itself whether or not the file says so (its own
// name, a made-up artist, a fixed resolution): only the input's own value counts.
constexpr std::array kDecoderInventions = {"Exif.Image.Software", "Exif.Image.Artist",
                                           "Exif.Image.ImageDescription", "Exif.Image.XResolution",
                                           "Exif.Image.YResolution", "Exif.Image.ResolutionUnit"};

template <typename List, typename Value>
bool Contains(const List& list, const Value& value) {
  for (const auto& item : list)
    if (item == value) return true;
  return false;
}

bool IsRawOnly(const Exiv2::Exifdatum& datum) {
  const std::string group = datum.groupName();
  const std::string name = datum.tagName();
  if (Contains(kImageGroups, group)) return true;
  if (name.rfind("CFA", 0) == 0 && (group == "Image" || group == "Photo")) return true;
  if (Exiv2::ExifTags::isMakerGroup(group))  // the maker's own thumbnails and previews
    return name.find("Thumbnail") != std::string::npos || name.find("Preview") != std::string::npos;
  if (group != "Image") return false;
  const uint16_t tag = datum.tag();
  if (Contains(kStructureTags, tag) || tag == kIccProfileTag) return true;
  return tag >= kFirstDngTag && tag <= kLastDngTag && !Contains(kDescriptiveDngTags, tag);
}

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
    if (exif.findKey(key) != exif.end() || Contains(kDecoderInventions, datum.key())) continue;
    exif.add(datum);
  }
  // A GPS position the decoder rebuilt without its letters is no position.
  const auto letter = [&](const char* key, std::string_view allowed) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it != exif.end() && it->toString().size() == 1 && allowed.find(it->toString()[0]) != std::string_view::npos;
  };
  if (input.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude")) == input.end() &&
      (!letter("Exif.GPSInfo.GPSLatitudeRef", "NS") || !letter("Exif.GPSInfo.GPSLongitudeRef", "EW")))
    EraseIf(exif, [](const Exiv2::Exifdatum& d) { return d.groupName() == "GPSInfo"; });

  EraseIf(exif, IsRawOnly);
  if (exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != exif.end())
    exif["Exif.Image.Orientation"] = uint16_t{1};  // the loaders turned the pixels upright
  exif["Exif.Photo.PixelXDimension"] = uint32_t{width};
  exif["Exif.Photo.PixelYDimension"] = uint32_t{height};
  exif["Exif.Image.Software"] = ProgramTitle();
  return exif;
}

Exiv2::XmpData FixXmp(Exiv2::XmpData xmp, unsigned width, unsigned height) {
  EraseIf(xmp, [](const Exiv2::Xmpdatum& d) {
    static constexpr std::array structure = {"BitsPerSample", "Compression", "PhotometricInterpretation",
                                             "SamplesPerPixel", "PlanarConfiguration", "YCbCrSubSampling"};
    if (d.groupName() == "tiff" && Contains(structure, d.tagName())) return true;
    return d.key().rfind("Xmp.xmp.Thumbnails", 0) == 0;
  });
  const auto setIfPresent = [&](const char* key, const std::string& value) {
    const auto it = xmp.findKey(Exiv2::XmpKey(key));
    if (it != xmp.end()) it->setValue(value);
  };
  setIfPresent("Xmp.tiff.Orientation", "1");
  setIfPresent("Xmp.tiff.ImageWidth", std::to_string(width));
  setIfPresent("Xmp.tiff.ImageLength", std::to_string(height));
  setIfPresent("Xmp.exif.PixelXDimension", std::to_string(width));
  setIfPresent("Xmp.exif.PixelYDimension", std::to_string(height));
  setIfPresent("Xmp.tiff.Software", ProgramTitle());
  return xmp;
}

bool IsMakerNote(const Exiv2::Exifdatum& datum) {
  const std::string group = datum.groupName();
  return Exiv2::ExifTags::isMakerGroup(group) || group == "MakerNote" || datum.key() == "Exif.Photo.MakerNote";
}

std::string Reason(const char* what, const std::exception& e) { return std::string(what) + ": " + e.what(); }

// Exiv2 edits a file in memory faster than through its file layer (which copies the
// picture in small pieces twice); the file is read once and written once.
bool ReadWhole(const std::string& path, std::vector<Exiv2::byte>& data) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (ok) data.resize(static_cast<size_t>(st.st_size));
  for (size_t done = 0; ok && done < data.size();) {
    const ssize_t n = read(fd, data.data() + done, data.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  close(fd);
  return ok;
}

bool WriteWhole(const std::string& path, const Exiv2::byte* data, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);  // keeps the file and its mode
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < size;) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && ftruncate(fd, static_cast<off_t>(size)) == 0;
  return close(fd) == 0 && ok;
}

// Writes the edited image over path; a write that fails puts the original bytes back.
void StoreEdited(Exiv2::Image& image, const std::string& path, const std::vector<Exiv2::byte>& original) {
  Exiv2::BasicIo& io = image.io();
  if (io.open() != 0) throw std::runtime_error("the edited copy cannot be opened");
  const auto size = static_cast<size_t>(io.size());
  const Exiv2::byte* data = io.mmap();
  const bool written = WriteWhole(path, data, size);
  io.munmap();
  io.close();
  if (written) return;
  WriteWhole(path, original.data(), original.size());
  throw std::runtime_error(path + ": the file cannot be written");
}

// The image in path, held in memory.
Exiv2::Image::AutoPtr OpenInMemory(const std::string& path, std::vector<Exiv2::byte>& bytes) {
  if (!ReadWhole(path, bytes)) throw std::runtime_error(path + ": the file cannot be read");
  Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(bytes.data(), static_cast<long>(bytes.size()));
  image->readMetadata();
  return image;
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
  Exiv2::Image::AutoPtr input;
  try {
    PrepareExiv2();
    input = Exiv2::ImageFactory::open(inputPath);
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
      Exiv2::XmpParser::encode(prepared.xmp, FixXmp(input->xmpData(), width, height),
                               Exiv2::XmpParser::useCompactFormat);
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
  try {
    return std::async(std::launch::async, PrepareMetadata, inputPath, std::move(decoderExif), width, height).share();
  } catch (const std::system_error&) {  // no thread to be had: prepare when asked
    return std::async(std::launch::deferred, PrepareMetadata, inputPath, std::move(decoderExif), width, height)
        .share();
  }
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
    if (irb.size_ > 0 && static_cast<size_t>(irb.size_) + kPhotoshopId.size() <= kMaxSegment) {
      AppendSegment(out, 0xED, kPhotoshopId, irb.pData_, static_cast<size_t>(irb.size_));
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
  std::vector<Exiv2::byte> jpeg;
  if (!ReadWhole(path, jpeg)) throw std::runtime_error(path + ": the file cannot be read");
  const std::vector<Exiv2::byte> spliced = Spliced(jpeg, m);
  if (WriteWhole(path, spliced.data(), spliced.size())) return;
  WriteWhole(path, jpeg.data(), jpeg.size());
  throw std::runtime_error(path + ": the file cannot be written");
}

bool RemoveAllMetadata(const std::string& path, std::string& why) {
  try {
    PrepareExiv2();
    std::vector<Exiv2::byte> written;
    Exiv2::Image::AutoPtr image = OpenInMemory(path, written);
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
      } catch (const std::exception& e) {
        why = Reason("the output's metadata cannot be written", e);
      }
    }
    if (!why.empty() && note) note("Metadata: BASIC (" + why + ")");
  };
}

}  // namespace rv

#pragma GCC diagnostic pop
