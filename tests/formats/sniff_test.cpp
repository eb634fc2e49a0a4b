// File signature sniffing.
#include "formats/sniff.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace rv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Checks that a file's type is found from its first bytes, whatever its name says. Most tests
// build a byte sequence, write it to a scratch folder and compare the reported type, so opening,
// reading and zero padding are covered along with the matching. Two others inspect the signature
// table directly: one checks the limits its rows must keep, the other feeds each row its own
// bytes. The sample tests read real files and skip when those are absent.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// The first argument is taken by value, so it can be extended and returned without touching the
// caller's bytes, which matters for the jfif header that is used twice.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SniffTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the X characters in place, so it needs the string's own writable buffer,
  // and dir_ is set only once the folder exists.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "rv_sniff_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // The error_code overload keeps a failed clean-up from throwing out of the fixture.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Returns the path of the finished file. The stream is flushed and closed when it goes out of
  // scope, before the caller can open the path. Writing the same name again replaces the old
  // content.
  std::string Write(const std::string& name, const Bytes& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  fs::path dir_;
};

struct SniffCase {
  const char* name;
  Bytes bytes;
  const char* type;
};

TEST_F(SniffTest, Fixtures) {
  const Bytes jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01};
  // Headers containing zero bytes are written as byte lists, because a string literal passed to
  // Text ends at its first zero. The near misses show that every byte of a signature counts: the
  // JFIF header fails with length 0x11 or a second version byte of 2. Bytes between runs are free,
  // such as the two length bytes 0x12 0x34 before "Exif".
  const SniffCase cases[] = {
      {"jfif", Cat(jfif, {0x01, 0x00, 0x48, 0x00, 0x48, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43}),
       "JPEG/JFIF"},
      {"jfif_exact", jfif, "JPEG/JFIF"},
      {"jfif_v102",
       {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x02, 0x01},
       "[ERROR] UNRECOGNIZED"},
      {"jfif_len",
       {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x11, 'J', 'F', 'I', 'F', 0x00, 0x01},
       "[ERROR] UNRECOGNIZED"},
      {"exif", Cat({0xFF, 0xD8, 0xFF, 0xE1, 0x12, 0x34}, Cat(Text("Exif"), {0, 0, 'M', 'M'})),
       "JPEG/EXIF"},
      {"exif_no_marker", Cat({0xFF, 0xD8, 0xFF, 0xE1, 0x12, 0x34}, Text("Exif")),
       "JPEG/EXIF"},  // the two zero bytes are the buffer's padding
      {"exif_wrong", Cat({0xFF, 0xD8, 0xFF, 0xE1, 0x12, 0x34}, Text("Exig")),
       "[ERROR] UNRECOGNIZED"},
      {"jpg_dqt", {0xFF, 0xD8, 0xFF, 0xDB}, "JPG"},
      {"tiff_le", {0x49, 0x49, 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00}, "TIFF (LE)"},
      {"cr2", {0x49, 0x49, 0x2A, 0x00, 0x10, 0x00, 0x00, 0x00, 0x43, 0x52, 0x02, 0x00},
       "CR2"},
      {"tiff_be", {0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08}, "TIFF (BE)"},
      {"bm", Text("BM"), "BMP"},
      {"b", Text("B"), "[ERROR] UNRECOGNIZED"},
      {"empty", {}, "[ERROR] UNRECOGNIZED"},
      {"hello", Text("Hello, world\n"), "[ERROR] UNRECOGNIZED"},
      {"flv", {0x46, 0x4C, 0x56, 0x01, 0x05}, "FLV"},
      {"id3", Cat(Text("ID3"), {0x03, 0x00}), "MP3/ID3V2"},
      {"cab_is", {0x49, 0x53, 0x63, 0x28, 0x00}, "CAB (IS)"},
      {"mp4", Cat({0x00, 0x00, 0x00, 0x18}, Text("ftyp3gp4")), "[ERROR] UNRECOGNIZED"},
      {"mp4_isom", Cat({0x00, 0x00, 0x00, 0x20}, Text("ftypisom")), "[ERROR] UNRECOGNIZED"},
      {"3gp_at_0", Text("ftyp3gp"), "3GP"},
      {"webp", Cat(Text("RIFF"), Cat({0x24, 0x00, 0x00, 0x00}, Text("WEBPVP8 "))), "WEBP"},
      {"wav", Cat(Text("RIFF"), Cat({0x24, 0x00, 0x00, 0x00}, Text("WAVEfmt "))), "WAV"},
      {"riff_other", Cat(Text("RIFF"), Cat({0x24, 0x00, 0x00, 0x00}, Text("XXXX"))),
       "[ERROR] UNRECOGNIZED"},
      {"webp_at_4", Cat(Text("RIFF"), Text("WEBP")), "[ERROR] UNRECOGNIZED"},
      {"djvu", Cat(Text("AT&TFORM"), Cat({0x00, 0x00, 0x10, 0x00}, Text("DJVM"))), "DJVU"},
      {"djvu_first_run_only", Cat(Text("AT&TFORM"), {0x00, 0x00, 0x10, 0x00}),
       "[ERROR] UNRECOGNIZED"},
      {"gif89a", Text("GIF89a\x01\x00"), "GIF89A"},
      {"gif88", Text("GIF88a"), "[ERROR] UNRECOGNIZED"},
      {"png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D}, "PNG"},
      {"rar5", {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00}, "RAR (5.0+)"},
      {"rar4", {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00}, "RAR (1.5+)"},
      {"mz", Text("MZ\x90"), "EXE/DLL (MZ/PE/NE)"},
      {"no_group", {0x71, 0x6B, 0x74, 0x6B}, "[ERROR] UNRECOGNIZED"},
      {"ico", {0x00, 0x00, 0x01, 0x00, 0x01, 0x00}, "ICO"},
      {"zeros", Bytes(32, 0x00), "[ERROR] UNRECOGNIZED"},
  };
  for (const SniffCase& c : cases)
    EXPECT_EQ(SniffFileType(Write(c.name, c.bytes)), c.type) << c.name;
}

// A missing file, a folder and an empty path give the same text as unknown content, so callers
// cannot tell a read failure from an unknown type.
TEST_F(SniffTest, UnreadablePaths) {
  EXPECT_EQ(SniffFileType((dir_ / "missing.jpg").string()), kSniffUnrecognized);
  EXPECT_EQ(SniffFileType(dir_.string()), kSniffUnrecognized);  // a folder
  EXPECT_EQ(SniffFileType(""), kSniffUnrecognized);
}

TEST_F(SniffTest, OnlyTheFirstTwentyBytesCount) {
  // A run that would need byte 20 cannot exist; a long file is judged by its start only.
  Bytes big = Cat({0x4D, 0x4D, 0x00, 0x2A}, Bytes(1 << 20, 0xAB));
  EXPECT_EQ(SniffFileType(Write("big", big)), "TIFF (BE)");
}

TEST(SignatureTable, Shape) {
  const std::vector<SignatureRow>& table = SignatureTable();
  EXPECT_EQ(table.size(), 79u);
  std::set<uint8_t> groups;
  for (size_t i = 0; i < table.size(); ++i) {
    const SignatureRow& row = table[i];
    // This must stop the test, since front() on an empty list on the next line would be undefined.
    ASSERT_FALSE(row.runs.empty()) << row.type;
    EXPECT_EQ(row.runs.front().offset, 0u) << row.type;
    for (const SignatureRun& run : row.runs) {
      EXPECT_FALSE(run.bytes.empty()) << row.type;
      // A run has to end inside the header. The row test below copies runs into an array of that
      // size and would write past its end otherwise.
      EXPECT_LE(run.offset + run.bytes.size(), kSniffHeaderSize) << row.type;
    }
    // Groups are contiguous: a group once left does not come back.
    if (i > 0 && table[i - 1].Group() != row.Group())
      EXPECT_EQ(groups.count(row.Group()), 0u) << row.type;
    // The group is recorded only after the check above; recorded earlier, the first row of each
    // new group would find itself and fail.
    groups.insert(row.Group());
  }
  EXPECT_EQ(groups.size(), 42u);
  // Rows are addressed by position here, so inserting one further up the table shifts these
  // indexes.
  EXPECT_EQ(table[15].type, "DJVU");
  ASSERT_EQ(table[15].runs.size(), 2u);
  // The second run starts after the eight characters AT&TFORM and a four-byte field that is not
  // compared: 8 + 4 = 12.
  EXPECT_EQ(table[15].runs[1].offset, 12u);
  EXPECT_EQ(table[15].runs[1].bytes, (Bytes{0x44, 0x4A, 0x56}));
  EXPECT_EQ(table[10].runs[0].bytes.size(), 16u);  // ASF
}

// Every row recognises a file made of its own bytes (zeros elsewhere), unless a later row of
// the same group also matches those bytes; then the later row wins. With the data no
// row is shadowed that way. The one overlap runs the other way: the bytes of "CR2" also
// match the earlier "TIFF (LE)" row, and the last match (CR2) is reported.
TEST_F(SniffTest, EveryRowRecognisesItsOwnBytes) {
  const std::vector<SignatureRow>& table = SignatureTable();
  std::vector<std::string> shadowed;
  std::vector<std::pair<std::string, std::string>> overlaps;  // (earlier row, row)
  for (size_t i = 0; i < table.size(); ++i) {
    const SignatureRow& row = table[i];
    // Starts as all zeros, like the padding of a short file, so bytes that no run covers stay 0.
    std::array<uint8_t, kSniffHeaderSize> header{};
    for (const SignatureRun& run : row.runs)
      std::copy(run.bytes.begin(), run.bytes.end(), header.begin() + run.offset);
    ASSERT_TRUE(row.Matches(header)) << row.type;
    // Collects earlier rows of the same group that also match. They do not change the result,
    // because the last match wins, but each such pair has to be listed at the end of the test.
    for (size_t j = 0; j < i; ++j)
      if (table[j].Group() == row.Group() && table[j].Matches(header))
        overlaps.emplace_back(table[j].type, row.type);
    std::string laterType;
    // The loop does not stop at the first hit: each later match overwrites the one before, which
    // mirrors the last-match rule.
    for (size_t j = i + 1; j < table.size(); ++j)
      if (table[j].Group() == row.Group() && table[j].Matches(header)) laterType = table[j].type;
    const Bytes bytes(header.begin(), header.end());
    const std::string got = SniffFileType(Write("row" + std::to_string(i), bytes));
    if (laterType.empty()) {
      EXPECT_EQ(got, row.type) << "row " << i;
    } else {
      EXPECT_EQ(got, laterType) << "row " << i;
      shadowed.push_back(row.type);
    }
    // Trailing zeros are the padding of a short file: the trimmed file gives the same answer.
    size_t len = bytes.size();
    while (len > 1 && bytes[len - 1] == 0) --len;
    // A signature that itself ends in zero loses that byte in the trimmed file too and must still
    // match through the padding. At least one byte is kept, so the file is never empty.
    EXPECT_EQ(SniffFileType(Write("trim" + std::to_string(i), Bytes(bytes.begin(),
                                                                     bytes.begin() + len))),
              got)
        << "row " << i;
  }
  EXPECT_TRUE(shadowed.empty());
  // The exact list is compared, so a new row that overlaps an earlier one fails here until its
  // pair is added on purpose.
  EXPECT_EQ(overlaps, (std::vector<std::pair<std::string, std::string>>{{"TIFF (LE)", "CR2"}}));
}

#ifdef RV_SAMPLES_DIR
// Built only when RV_SAMPLES_DIR is defined. A missing folder skips the test and a missing sample
// is passed over, so a partial set of samples still runs.
TEST(SniffSamples, RealFiles) {
  const fs::path dir = RV_SAMPLES_DIR;
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no samples folder " << dir;
  // Types checked against the files' first bytes.
  const std::pair<const char*, const char*> expected[] = {
      {"canon_eosd30.crw", "[ERROR] UNRECOGNIZED"},  // CIFF: "II" 1A 00 "HEAPCCDR"
      {"nikon_d1.nef", "TIFF (BE)"},
      {"lg_g4_h815.dng", "TIFF (LE)"},
      {"kodak_dc50.kdc", "TIFF (BE)"},
      {"apple_quicktake100.qtk", "[ERROR] UNRECOGNIZED"},  // "qktk": no group for 71
      {"sony_slta55_truncated.arw", "TIFF (LE)"},
      {"misnamed_jpeg_nikon_d70s.nef", "JPEG/JFIF"},
  };
  for (const auto& [name, type] : expected) {
    const fs::path p = dir / name;
    if (!fs::exists(p)) continue;
    EXPECT_EQ(SniffFileType(p.string()), type) << name;
  }
  // Any other sample gives some type without crashing.
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    EXPECT_FALSE(SniffFileType(e.path().string()).empty()) << e.path();
}
#endif

// Depends on a file installed by a system package rather than on the samples folder, so it is
// built in every configuration and skips itself where the file is absent.
TEST(SniffSamples, DebianCr2) {
  const char* path = "/usr/share/doc/rawtran/IMG_5952.CR2";
  if (!fs::exists(path)) GTEST_SKIP() << "rawtran-doc not installed";
  EXPECT_EQ(SniffFileType(path), "CR2");
}

}  // namespace
}  // namespace rv
