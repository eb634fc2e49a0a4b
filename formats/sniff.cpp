// File signature sniffing.
#include "formats/sniff.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace rv {
namespace {

// The signatures: type name, then byte runs "offset: hex bytes",
// several runs separated by ';'.
struct SignatureText {
  // Label handed back unchanged by SniffHeader. It need not be unique: "SWF" and "MP3" stand on
  // several rows, one for each accepted signature.
  const char* type;
  // All runs of a row must match. The first one has to sit at offset 0, because
  // SignatureRow::Group() takes its first byte as the group key.
  const char* runs;
};

// Order matters within a group, since SniffHeader keeps the last row that matches. A longer
// signature must therefore follow the shorter one it extends: a header starting 49 49 2A 00 10 00
// 00 00 43 52 matches both "TIFF (LE)" and "CR2", and the later CR2 row wins.
constexpr SignatureText kSignatures[] = {
    {"ICO", "0: 00 00 01 00"},
    {"MPEG", "0: 00 00 01 B3"},
    {"MPG/VOB", "0: 00 00 01 BA"},
    {"MKV/MKA/WEBM", "0: 1A 45 DF A3"},
    {"LUAC", "0: 1B 4C 75 61"},
    {"GZ", "0: 1F 8B"},
    {"PS", "0: 25 21 50 53"},
    {"PDF", "0: 25 50 44 46 2D"},
    {"ACE", "0: 2A 2A 41 43 45 2A 2A"},
    {"XPM", "0: 2F 2A 20 58 50 4D 20 2A 2F"},
    {"ASF/WMA/WMV", "0: 30 26 B2 75 8E 66 CF 11 A6 D9 00 AA 00 62 CE 6C"},
    {"SRT", "0: 31 0A 30 30"},
    {"7Z", "0: 37 7A BC AF 27 1C"},
    {"PSD", "0: 38 42 50 53"},
    {"FH8", "0: 41 47 44 33"},
    {"DJVU", "0: 41 54 26 54 46 4F 52 4D; 12: 44 4A 56"},
    {"BLEND", "0: 42 4C 45 4E 44 45 52"},
    {"BMP", "0: 42 4D"},
    {"BPG", "0: 42 50 47 FB"},
    {"BZ2", "0: 42 5A 68"},
    {"SWF", "0: 43 57 53"},
    {"DRC", "0: 44 52 41 43 4F"},
    {"FLIF", "0: 46 4C 49 46"},
    {"SWF", "0: 46 57 53"},
    {"FLV", "0: 46 4C 56"},
    {"GIF87A", "0: 47 49 46 38 37 61"},
    {"GIF89A", "0: 47 49 46 38 39 61"},
    {"TIFF (LE)", "0: 49 49 2A 00"},
    {"CR2", "0: 49 49 2A 00 10 00 00 00 43 52"},
    {"CHM", "0: 49 54 53 46 03 00 00 00 60 00 00 00"},
    {"MP3/ID3V2", "0: 49 44 33"},
    {"CAB (IS)", "0: 49 53 63 28"},
    {"LZ", "0: 4C 5A 49 50"},
    {"MLV", "0: 4D 4C 56 49"},
    {"TIFF (BE)", "0: 4D 4D 00 2A"},
    {"CAB", "0: 4D 53 43 46"},
    {"MID/MIDI", "0: 4D 54 68 64"},
    {"EXE/DLL (MZ/PE/NE)", "0: 4D 5A"},
    {"NUI", "0: 4E 55 52 55 49 4D 47"},
    {"NUP", "0: 4E 55 52 55 50 41 4C"},
    {"OGG/OGA/OGV", "0: 4F 67 67 53"},
    {"PBM", "0: 50 31 0A"},
    {"PGM", "0: 50 32 0A"},
    {"PPM", "0: 50 33 0A"},
    {"ZIP", "0: 50 4B 03 04"},
    {"ZIP (E)", "0: 50 4B 05 06"},
    {"ZIP (S)", "0: 50 4B 07 08"},
    {"ANI", "0: 52 49 46 46; 8: 41 43 4F 4E"},
    {"AVI", "0: 52 49 46 46; 8: 41 56 49 20"},
    {"WAV", "0: 52 49 46 46; 8: 57 41 56 45"},
    {"WEBP", "0: 52 49 46 46; 8: 57 45 42 50"},
    {"RAR (1.5+)", "0: 52 61 72 21 1A 07 00"},
    {"RAR (5.0+)", "0: 52 61 72 21 1A 07 01 00"},
    {"DPX (BE)", "0: 53 44 50 58"},
    {"SQLITE/DB", "0: 53 51 4C 69 74 65 20 66 6F 72 6D 61 74 20 33 00"},
    {"DPX (LE)", "0: 58 50 44 53"},
    {"EXE (ZM)", "0: 5A 4D"},
    {"ARJ", "0: 60 EA"},
    {"FLAC", "0: 66 4C 61 43"},
    {"3GP", "0: 66 74 79 70 33 67"},
    {"XCF", "0: 67 69 6D 70 20 78 63 66"},
    {"TOX", "0: 74 6F 78 33"},
    {"EXR", "0: 76 2F 31 01"},
    {"XAR", "0: 78 61 72 21"},
    {"RTF", "0: 7B 5C 72 74 66 31"},
    {"CIN", "0: 80 2A 5F D7"},
    {"PNG", "0: 89 50 4E 47 0D 0A 1A 0A"},
    {"CLASS", "0: CA FE BA BE"},
    {"LEP", "0: CF 84 01"},
    {"DOC/XLS/PPT", "0: D0 CF 11 E0 A1 B1 1A E1"},
    {"WMF", "0: D7 CD C6 9A"},
    {"XZ", "0: FD 37 7A 58 5A 00"},
    {"JPG", "0: FF D8 FF DB"},
    {"JPEG/JFIF", "0: FF D8 FF E0 00 10 4A 46 49 46 00 01"},
    {"JPEG", "0: FF D8 FF EE"},
    {"JPEG/EXIF", "0: FF D8 FF E1; 6: 45 78 69 66 00 00"},
    {"MP3", "0: FF F2"},
    {"MP3", "0: FF F3"},
    {"MP3", "0: FF FB"},
};

// The -1 for a character that is not a hex digit lets ParseRuns skip the blanks between bytes.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "0: 41 54; 12: 44 4A" -> runs. The texts above are fixed and well formed.
std::vector<SignatureRun> ParseRuns(std::string_view text) {
  std::vector<SignatureRun> runs;
  while (!text.empty()) {
    // Without a further ';' find gives npos, which min turns into the text's length, so the last
    // run takes all that is left.
    const size_t end = std::min(text.find(';'), text.size());
    std::string_view part = text.substr(0, end);
    // The second min keeps remove_prefix within the view: after the last run end + 1 would be one
    // past its length. The text is then empty and the loop ends.
    text.remove_prefix(std::min(end + 1, text.size()));
    SignatureRun run{0, {}};
    const size_t colon = part.find(':');
    // The offset is decimal, unlike the bytes after the colon: "12" gives 1, then 1 * 10 + 2 = 12.
    // The blank left in front by the previous ';' is skipped.
    for (char c : part.substr(0, colon)) {
      if (c >= '0' && c <= '9') run.offset = run.offset * 10 + static_cast<size_t>(c - '0');
    }
    part.remove_prefix(colon + 1);
    // Holds the first digit of a byte until the second arrives, and -1 between bytes. For "4A" it
    // becomes 4, then 4 * 16 + 10 = 74 (0x4A) is stored.
    int high = -1;
    for (char c : part) {
      const int v = HexValue(c);
      if (v < 0) continue;
      if (high < 0) {
        high = v;
      } else {
        run.bytes.push_back(static_cast<uint8_t>(high * 16 + v));
        high = -1;
      }
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

// Keeps the order of kSignatures, on which the choice between overlapping signatures depends.
std::vector<SignatureRow> BuildTable() {
  std::vector<SignatureRow> rows;
  for (const SignatureText& s : kSignatures) rows.push_back({s.type, ParseRuns(s.runs)});
  return rows;
}

}  // namespace

bool SignatureRow::Matches(std::span<const uint8_t, kSniffHeaderSize> header) const {
  for (const SignatureRun& run : runs) {
    // The offset is tested first so that the subtraction cannot wrap around. A run of 3 bytes at
    // offset 12 ends at 15 and fits the 20-byte header; one that reached past the end would make
    // the row fail instead of reading outside the buffer.
    if (run.offset > header.size() || run.bytes.size() > header.size() - run.offset)
      return false;
    if (std::memcmp(header.data() + run.offset, run.bytes.data(), run.bytes.size()) != 0)
      return false;
  }
  return true;
}

const std::vector<SignatureRow>& SignatureTable() {
  // Parsed once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. C++ makes this initialization happen once even when threads race to it.
  static const std::vector<SignatureRow> table = BuildTable();
  return table;
}

std::string SniffHeader(std::span<const uint8_t, kSniffHeaderSize> header) {
  std::string result = kSniffUnrecognized;
  // There is no early exit: each later match overwrites the earlier one. The group test comes
  // first because it is one byte comparison and rules out most rows before Matches runs.
  for (const SignatureRow& row : SignatureTable())
    if (row.Group() == header[0] && row.Matches(header)) result = row.type;
  return result;
}

std::string SniffFileType(const std::string& path) {
  // O_NONBLOCK keeps a FIFO or device from blocking; it does not affect regular files.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kSniffUnrecognized;
  // Zero-filled because SniffHeader always looks at 20 bytes and expects those beyond a short
  // file's end to be 0.
  std::array<uint8_t, kSniffHeaderSize> header{};
  size_t n = 0;
  // A single read may deliver fewer bytes than asked for, so reading goes on until the header is
  // full or nothing more comes.
  while (n < header.size()) {
    const ssize_t got = ::read(fd, header.data() + n, header.size() - n);
    if (got > 0) {
      n += static_cast<size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      // A signal interrupted the call before any byte was transferred; the same request is
      // repeated.
      continue;
    } else {
      break;  // end of file, or an error (a folder, nothing to read yet)
    }
  }
  ::close(fd);
  // Only a file that gave no byte at all stops here. If an error follows some bytes, those bytes
  // are still classified.
  if (n == 0) return kSniffUnrecognized;
  return SniffHeader(header);
}

}  // namespace rv
