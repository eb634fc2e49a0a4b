#include "engine/metadata_copy.h"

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

// The input's metadata as Exiv2 read it, or why it could not.
struct InputMetadata {
  std::shared_ptr<Exiv2::Image> image;
  std::string why;
};

InputMetadata ReadInputMetadata(const std::string& path) {
  InputMetadata read;
  try {
    PrepareExiv2();
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    read.image.reset(image.release());
  } catch (const std::exception& e) {
    read.why = Reason("the input's metadata cannot be read", e);
  } catch (...) {
    read.why = "the input's metadata cannot be read";
  }
  return read;
}

// Read on a thread of its own while FreeImage encodes the picture.
std::shared_future<InputMetadata> ReadInputMetadataSoon(const std::string& path) {
  try {
    return std::async(std::launch::async, ReadInputMetadata, path).share();
  } catch (const std::system_error&) {  // no thread to be had: read when asked
    return std::async(std::launch::deferred, ReadInputMetadata, path).share();
  }
}

bool WriteInputMetadata(const InputMetadata& input, const std::string& outputPath, unsigned width, unsigned height,
                        std::string& why) {
  if (!input.image) {
    why = input.why;
    return false;
  }
  try {
    std::vector<Exiv2::byte> written;
    Exiv2::Image::AutoPtr output = OpenInMemory(outputPath, written);
    const Exiv2::ExifData exif = MergeExif(input.image->exifData(), output->exifData(), width, height);
    output->setExifData(exif);
    const Exiv2::XmpData& xmp = input.image->xmpData().empty() ? output->xmpData() : input.image->xmpData();
    output->setXmpData(FixXmp(xmp, width, height));
    if (!input.image->iptcData().empty()) output->setIptcData(input.image->iptcData());
    try {
      output->writeMetadata();
    } catch (const Exiv2::AnyError&) {
      // A maker note can outgrow the one 64 KB segment a JPEG has for Exif.
      Exiv2::ExifData smaller = exif;
      EraseIf(smaller, IsMakerNote);
      output->setExifData(smaller);
      output->writeMetadata();
    }
    StoreEdited(*output, outputPath, written);
  } catch (const std::exception& e) {
    why = Reason("the output's metadata cannot be written", e);
    return false;
  } catch (...) {
    why = "the output's metadata cannot be written";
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

bool CopyInputMetadata(const std::string& inputPath, const std::string& outputPath, unsigned width,
                       unsigned height, std::string& why) {
  return WriteInputMetadata(ReadInputMetadata(inputPath), outputPath, width, height, why);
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

PostWriteStep MetadataWriter(const Settings& s, int outputFif, const std::string& inputPath, unsigned width,
                             unsigned height, MetadataNote note) {
  if (outputFif != FIF_JPEG || (s.Metadata != kMetadataAll && s.Metadata != kMetadataNone)) return {};
  if (s.Metadata == kMetadataNone) {
    return [note = std::move(note)](const std::string& temporaryPath) {
      std::string why;
      if (!RemoveAllMetadata(temporaryPath, why) && note) note("Metadata: NONE (" + why + ")");
    };
  }
  return [input = ReadInputMetadataSoon(inputPath), width, height, note = std::move(note)](
             const std::string& temporaryPath) {
    std::string why;
    if (!WriteInputMetadata(input.get(), temporaryPath, width, height, why) && note)
      note("Metadata: BASIC (" + why + ")");
  };
}

}  // namespace rv

#pragma GCC diagnostic pop
