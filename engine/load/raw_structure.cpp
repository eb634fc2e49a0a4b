/*
 * Walks the directories of a TIFF-like file with positioned reads, to tell whether its picture
 * data runs past the end of the file and which camera and images it describes. A separate check
 * compares the first bytes with known RAW signatures. FirstDirectory must run before a walk,
 * because it sets the byte order by which the reader decodes the numbers that follow. Both TIFF
 * questions share one walk: it stops once something lies past the end, and it collects facts when
 * given a place for them.
 */
#include "engine/load/raw_structure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace rv {
namespace {

constexpr uint16_t kStripOffsets = 0x0111, kStripByteCounts = 0x0117;
constexpr uint16_t kTileOffsets = 0x0144, kTileByteCounts = 0x0145;
constexpr uint16_t kSubIfds = 0x014A, kJpegOffset = 0x0201, kJpegLength = 0x0202;
constexpr int kMaxDirectories = 32;  // a loop of directories ends here
// These two limits bound what a damaged count can make the walk allocate: 4096 entries of 12 bytes
// take 48 KB, 65536 values of 4 bytes take 256 KB.
constexpr uint32_t kMaxEntries = 4096;
constexpr uint32_t kMaxValues = 1 << 16;

// Offsets count from base: a TIFF block inside another container (a CR3's CMT1 box) reads the same.
class TiffReader {
 public:
  explicit TiffReader(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    // A path that cannot be opened or is no regular file keeps a length of 0, so header reads fail
    // and callers need no check of their own.
    struct stat st {};
    if (fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) length_ = static_cast<uint64_t>(st.st_size);
  }
  void SetBase(uint64_t base) { base_ = base; }
  ~TiffReader() {
    if (fd_ >= 0) close(fd_);
  }
  TiffReader(const TiffReader&) = delete;
  TiffReader& operator=(const TiffReader&) = delete;

  uint64_t Length() const { return length_ - base_; }
  // All or nothing: a range beyond the end or a short read gives false.
  bool Read(uint64_t at, void* out, size_t count) const {
    at += base_;
    return at + count <= length_ && pread(fd_, out, count, static_cast<off_t>(at)) == static_cast<ssize_t>(count);
  }
  void SetOrder(bool little) { little_ = little; }
  uint32_t U16(const uint8_t* p) const { return little_ ? p[0] | p[1] << 8 : p[0] << 8 | p[1]; }
  uint32_t U32(const uint8_t* p) const {
    return little_ ? U16(p) | U16(p + 2) << 16 : U16(p) << 16 | U16(p + 2);
  }

 private:
  int fd_;
  uint64_t length_ = 0;
  uint64_t base_ = 0;
  bool little_ = true;
};

unsigned TypeSize(uint32_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
  }
}

// The counter and pastEnd are shared by all levels of the recursion, so the directory limit holds
// for the whole file and one block past the end stops every level.
struct Walk {
  const TiffReader& tiff;
  int directories = 0;
  bool pastEnd = false;
  TiffFacts* facts = nullptr;  // filled when given

  // The values of an entry of type SHORT or LONG (inline or out of line).
  std::vector<uint64_t> Values(const uint8_t* entry) {
    const uint32_t type = tiff.U16(entry + 2), count = tiff.U32(entry + 4);
    const unsigned size = TypeSize(type);
    std::vector<uint64_t> values;
    // Type 13 is an offset to a directory, stored like a LONG. An empty result stands for an
    // unusable entry.
    if ((type != 3 && type != 4 && type != 13) || count == 0 || count > kMaxValues) return values;
    std::vector<uint8_t> bytes(size_t{size} * count);
    // TIFF keeps up to four bytes in the entry itself and otherwise an offset to them: two SHORTs
    // are inline, three (6 bytes) are not.
    if (bytes.size() <= 4) std::memcpy(bytes.data(), entry + 8, bytes.size());
    else if (!tiff.Read(tiff.U32(entry + 8), bytes.data(), bytes.size())) return values;
    for (uint32_t i = 0; i < count; ++i)
      values.push_back(size == 2 ? tiff.U16(&bytes[i * 2]) : tiff.U32(&bytes[i * 4]));
    return values;
  }

  // An ASCII entry's text, up to its first NUL.
  std::string Text(const uint8_t* entry) {
    const uint32_t type = tiff.U16(entry + 2), count = tiff.U32(entry + 4);
    if (type != 2 || count == 0 || count > 256) return {};
    std::string text(count, '\0');
    if (count <= 4) std::memcpy(text.data(), entry + 8, count);
    else if (!tiff.Read(tiff.U32(entry + 8), text.data(), count)) return {};
    // The string's own terminator stops strlen even where the file stored no NUL.
    text.resize(std::strlen(text.c_str()));
    return text;
  }

  void Note(const uint8_t* entry, TiffImage& image) {
    const auto first = [&] {
      const auto values = Values(entry);
      return values.empty() ? 0 : values.front();
    };
    switch (tiff.U16(entry)) {
      case 0x00FE: image.subFileType = static_cast<uint32_t>(first()); break;
      case 0x0100: image.width = first(); break;
      case 0x0101: image.height = first(); break;
      case 0x0103: image.compression = static_cast<uint32_t>(first()); break;
      // The first directory is visited before those it leads to, so the first text that is not
      // empty wins and a later directory cannot replace it.
      case 0x010F: if (facts->make.empty()) facts->make = Text(entry); break;
      case 0x0110: if (facts->model.empty()) facts->model = Text(entry); break;
      case 0xC612: facts->dng = true; break;  // DNGVersion
      default: break;
    }
  }

  // A block may end exactly at the end: in a file of 1000 bytes, offset 900 with count 100 passes
  // and count 101 does not. Offsets without a matching count are ignored.
  void Blocks(const std::vector<uint64_t>& offsets, const std::vector<uint64_t>& counts) {
    for (size_t i = 0; i < offsets.size() && i < counts.size(); ++i)
      if (offsets[i] + counts[i] > tiff.Length()) pastEnd = true;
  }

  void Directory(uint64_t at, int depth) {
    while (at != 0 && !pastEnd && ++directories <= kMaxDirectories) {
      uint8_t count[2];
      if (!tiff.Read(at, count, 2)) {
        pastEnd = true;
        return;
      }
      const uint32_t entries = tiff.U16(count);
      if (entries == 0 || entries > kMaxEntries) return;  // not a directory: not this check's business
      // One read takes the entries and the 4-byte offset of the next directory behind them: 3
      // entries make 40 bytes, with that offset at byte 36.
      std::vector<uint8_t> table(size_t{entries} * 12 + 4);
      if (!tiff.Read(at + 2, table.data(), table.size())) {
        pastEnd = true;
        return;
      }
      std::vector<uint64_t> strips, stripBytes, tiles, tileBytes, jpeg, jpegBytes, subIfds;
      TiffImage image;
      for (uint32_t i = 0; i < entries; ++i) {
        // Only picture data and directories count: a stray tag past the end spoils no picture.
        const uint8_t* entry = &table[i * 12];
        if (facts) Note(entry, image);
        switch (tiff.U16(entry)) {
          case kStripOffsets: strips = Values(entry); break;
          case kStripByteCounts: stripBytes = Values(entry); break;
          case kTileOffsets: tiles = Values(entry); break;
          case kTileByteCounts: tileBytes = Values(entry); break;
          case kJpegOffset: jpeg = Values(entry); break;
          case kJpegLength: jpegBytes = Values(entry); break;
          case kSubIfds: subIfds = Values(entry); break;
          default: break;
        }
      }
      // Checked only after the loop, since a block needs both its offset and its count.
      Blocks(strips, stripBytes);
      Blocks(tiles, tileBytes);
      Blocks(jpeg, jpegBytes);
      // A directory without both dimensions is not listed as an image.
      if (facts && image.width && image.height) {
        for (const auto& counts : {stripBytes, tileBytes})
          for (const uint64_t bytes : counts) image.bytes += bytes;
        facts->images.push_back(image);
      }
      // Recursion ends at depth 2. Sub-directories come before the next directory of the chain,
      // which also sets the order of the images after this one.
      if (depth < 2)
        for (const uint64_t sub : subIfds) Directory(sub, depth + 1);
      at = tiff.U32(&table[size_t{entries} * 12]);
    }
  }
};

// Reads the TIFF header at the reader's base: the first directory's offset, or nothing for no TIFF.
std::optional<uint64_t> FirstDirectory(TiffReader& tiff) {
  uint8_t header[8];
  if (!tiff.Read(0, header, sizeof header)) return std::nullopt;
  const bool little = header[0] == 'I' && header[1] == 'I';
  if (!little && !(header[0] == 'M' && header[1] == 'M')) return std::nullopt;
  // The order must be known before the mark is read: 42 is stored as 2A 00 in one and 00 2A in the
  // other.
  tiff.SetOrder(little);
  // 42 is TIFF's own mark; Olympus and Panasonic write their own in its place.
  const uint32_t mark = tiff.U16(header + 2);
  if (mark != 42 && mark != 0x4F52 && mark != 0x5352 && mark != 0x55) return std::nullopt;
  return tiff.U32(header + 4);
}

// Where a CR3's CMT1 box (a TIFF block with the camera's IFD0) starts, or 0.
uint64_t Cr3CameraBlock(const TiffReader& file) {
  std::vector<uint8_t> head(std::min<uint64_t>(file.Length(), 1 << 16));
  if (head.size() < 12 || !file.Read(0, head.data(), head.size()) || std::memcmp(&head[4], "ftypcrx ", 8) != 0)
    return 0;
  const char box[] = "CMT1";
  const auto at = std::search(head.begin(), head.end(), box, box + 4);
  // The block starts right after the four letters: a name found at 100 gives 104. A hit is
  // therefore at least 4, which leaves 0 free for "none".
  return at == head.end() ? 0 : static_cast<uint64_t>(at - head.begin()) + 4;
}

}  // namespace

bool TiffPointsPastEnd(const std::string& path) {
  TiffReader tiff(path);
  const auto first = FirstDirectory(tiff);
  if (!first) return false;
  if (*first >= tiff.Length()) return true;
  Walk walk{tiff};
  walk.Directory(*first, 0);
  return walk.pastEnd;
}

TiffFacts ReadTiffFacts(const std::string& path) {
  TiffFacts facts;
  TiffReader tiff(path);
  uint8_t raf[60] = {};
  // The model field is 32 bytes from offset 28, hence the 60 bytes read; strnlen copes with a
  // field filled to its end.
  if (tiff.Read(0, raf, sizeof raf) && std::memcmp(raf, "FUJIFILM", 8) == 0) {
    facts.make = "FUJIFILM";  // its header names the model; the TIFF inside comes later
    facts.model.assign(reinterpret_cast<const char*>(raf + 28), strnlen(reinterpret_cast<const char*>(raf + 28), 32));
    return facts;
  }
  // Must come before FirstDirectory, so that the header and the offsets in it count from the
  // block.
  if (const uint64_t block = Cr3CameraBlock(tiff)) tiff.SetBase(block);
  const auto first = FirstDirectory(tiff);
  if (!first || *first >= tiff.Length()) return facts;
  Walk walk{tiff};
  walk.facts = &facts;
  // A block past the end stops this walk too; what was noted until then is still returned.
  walk.Directory(*first, 0);
  return facts;
}


bool HasRawSignature(const std::string& path) {
  TiffReader file(path);
  uint8_t h[16] = {};
  if (!file.Read(0, h, sizeof h)) return false;
  const auto at = [&](size_t offset, std::string_view text) {
    return std::memcmp(h + offset, text.data(), text.size()) == 0;
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL bytes inside a signature, where a plain C string would end early.
  return at(0, "II*\0"sv) || at(0, "MM\0*"sv) || at(6, "HEAPCCDR"sv) || at(0, "IIRO"sv) || at(0, "IIRS"sv) ||
         at(0, "IIU\0"sv) || at(0, "FUJIFILM"sv) || at(0, "qktk"sv) || at(0, "\0MRM"sv) || at(0, "FOVb"sv) ||
         at(0, "IIII"sv) || at(0, "ARRI"sv) || at(4, "ftypcrx "sv);
}

}  // namespace rv
