// Damaged, unreadable and odd input files through the real program: no crash, never exit 0
// with a broken picture, no output unless the picture is intact, and a line with the reason.
#include <gtest/gtest.h>

#include <FreeImage.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/load/raw_decoder.h"
#include "support/dng_writer.h"
#include "support/files.h"
#include "support/run_process.h"

#ifndef RV_SAMPLES_DIR
#define RV_SAMPLES_DIR ""
#endif

namespace rv {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

constexpr int kNothingConverted = 1, kError = 2;

// Where the parts of a file lie, for aiming the damage.
struct Layout {
  size_t previewScan = 0;  // inside the embedded JPEG preview's compressed data
  size_t rawData = 0;      // inside the RAW data
};

Bytes Cut(const Bytes& b, size_t size) { return Bytes(b.begin(), b.begin() + static_cast<long>(std::min(size, b.size()))); }
Bytes Flip(const Bytes& b, size_t at, size_t count = 4, size_t step = 1) {
  Bytes out = b;
  for (size_t i = 0; i < count && at + i * step < out.size(); ++i) out[at + i * step] ^= 0xFF;
  return out;
}

// The test DNG: a 64 x 48 CFA image with a 160 x 120 JPEG preview before it.
Layout DngLayout(const Bytes& dng, const test::DngOptions& o) {
  Layout at;
  const uint8_t startOfScan[] = {0xFF, 0xDA};
  const auto sos = std::search(dng.begin(), dng.end(), std::begin(startOfScan), std::end(startOfScan));
  EXPECT_TRUE(sos != dng.end());
  const size_t cfaSize = size_t{o.width} * o.height * 2;
  const size_t previewEnd = dng.size() - cfaSize;
  at.previewScan = static_cast<size_t>(sos - dng.begin()) + 20;
  at.previewScan += (previewEnd - at.previewScan) / 3;
  at.rawData = previewEnd + cfaSize / 2;
  return at;
}

struct Case {
  std::string name;
  std::function<Bytes(const Bytes&, const Layout&)> damage;
  const char* loadAs;  // --raw-load-as
  const char* reason;  // nullptr: the picture is intact and converts
  const char* sameAs = nullptr;  // intact: the mode in which the whole file gives the same picture
};

Bytes Same(const Bytes& b, const Layout&) { return b; }

const Case kDngCases[] = {
    {"intact", Same, "AUTO", nullptr, "AUTO"},
    {"intact_24", Same, "24", nullptr, "24"},
    {"cut_in_the_header", [](const Bytes& b, const Layout&) { return Cut(b, 8); }, "AUTO", "the file is cut short"},
    {"cut_in_the_directory", [](const Bytes& b, const Layout&) { return Cut(b, 100); }, "AUTO", "the file is cut short"},
    {"cut_in_the_preview", [](const Bytes& b, const Layout& l) { return Cut(b, l.previewScan); }, "AUTO",
     "the file is cut short"},
    // The preview is whole: AUTO converts it and never reads the RAW data.
    {"cut_in_the_raw_data", [](const Bytes& b, const Layout& l) { return Cut(b, l.rawData); }, "AUTO", nullptr,
     "AUTO"},
    {"cut_in_the_raw_data_24", [](const Bytes& b, const Layout& l) { return Cut(b, l.rawData); }, "24",
     "the file is cut short"},
    {"cut_one_byte_short_24", [](const Bytes& b, const Layout&) { return Cut(b, b.size() - 1); }, "24",
     "the file is cut short"},
    {"flip_byte_order_mark", [](const Bytes& b, const Layout&) { return Flip(b, 0, 2); }, "AUTO",
     "not a RAW or JPEG file"},
    {"flip_directory_offset", [](const Bytes& b, const Layout&) { return Flip(b, 4, 2); }, "AUTO",
     "the file is cut short"},
    // A broken preview gives way to the RAW data, which is whole.
    {"flip_in_the_preview", [](const Bytes& b, const Layout& l) { return Flip(b, l.previewScan, 4, 9); }, "AUTO",
     nullptr, "24"},
};

// Mean absolute difference per channel of two 24-bit pictures of one size, 0..255.
double MeanDifference(const std::string& a, const std::string& b) {
  FIBITMAP* x = FreeImage_Load(FIF_JPEG, a.c_str(), 0);
  FIBITMAP* y = FreeImage_Load(FIF_JPEG, b.c_str(), 0);
  double sum = 1e9;
  if (x && y && FreeImage_GetWidth(x) == FreeImage_GetWidth(y) && FreeImage_GetHeight(x) == FreeImage_GetHeight(y)) {
    sum = 0;
    const unsigned w = FreeImage_GetWidth(x), h = FreeImage_GetHeight(x), bytes = FreeImage_GetBPP(x) / 8;
    for (unsigned row = 0; row < h; ++row) {
      const BYTE* p = FreeImage_GetScanLine(x, static_cast<int>(row));
      const BYTE* q = FreeImage_GetScanLine(y, static_cast<int>(row));
      for (unsigned i = 0; i < w * bytes; ++i) sum += std::abs(p[i] - q[i]);
    }
    sum /= double(w) * h * bytes;
  }
  if (x) FreeImage_Unload(x);
  if (y) FreeImage_Unload(y);
  return sum;
}

// The lines of standard output that name a failed file.
std::vector<std::string> FailureLines(const std::string& out) {
  std::vector<std::string> lines;
  for (const std::string& line : test::SplitLines(out))
    if (line.starts_with("[ERROR] /")) lines.push_back(line);
  return lines;
}

class DamagedFiles : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(out_); }

  // velinxcmd on input, run through the wrapper when one is given (setpriv).
  test::ProcessResult Convert(const std::string& input, const std::string& loadAs,
                              const std::vector<std::string>& options = {},
                              std::vector<std::string> wrapper = {}) const {
    wrapper.push_back(RV_VELINXCMD);
    std::vector<std::string> args(wrapper.begin() + 1, wrapper.end());
    args.insert(args.end(), options.begin(), options.end());
    for (const std::string& a : {std::string("-i"), input, std::string("-o"), out_, "--raw-load-as=" + loadAs})
      args.push_back(a);
    std::vector<std::string> env = {"DISPLAY=", "WAYLAND_DISPLAY="};
    // Broken files take the libraries down paths that leak (see lsan.supp); the suppression
    // matches only on a whole stack, which the fast unwinder loses inside them.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
      env.push_back(std::string("ASAN_OPTIONS=") + asan + ":fast_unwind_on_malloc=0");
    return test::RunProcessCapturingErrors(wrapper.front(), args, env);
  }
  std::string OutputOf(const std::string& input) const { return out_ + fs::path(input).stem().string() + ".jpg"; }

  // Converts the intact file and every damaged variant; checks each against its row.
  void RunCases(const std::string& stem, const std::string& ext, const Bytes& intact, const Layout& layout,
                const std::vector<Case>& cases) {
    const std::string reference = dir_ / (stem + "_reference." + ext);
    ASSERT_TRUE(test::WriteFileBytes(reference, intact));
    for (const Case& c : cases) {
      SCOPED_TRACE(stem + " " + c.name);
      const std::string input = dir_ / (stem + "_" + c.name + "." + ext);
      ASSERT_TRUE(test::WriteFileBytes(input, c.damage(intact, layout)));
      const test::ProcessResult r = Convert(input, c.loadAs);
      if (!c.reason) {
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_TRUE(test::FileExists(OutputOf(input)));
        // Intact: the picture the whole file gives.
        const std::string wholeOut = OutputOf(reference);
        fs::remove(wholeOut);
        ASSERT_EQ(Convert(reference, c.sameAs).exitCode, 0);
        EXPECT_LT(MeanDifference(OutputOf(input), wholeOut), 1.0);
        continue;
      }
      EXPECT_EQ(r.exitCode, kNothingConverted) << r.out << r.err;
      EXPECT_EQ(FailureLines(r.out), std::vector<std::string>{"[ERROR] " + input + ": " + c.reason});
      EXPECT_TRUE(r.out.ends_with("Conversion stopped\n")) << r.out;
      EXPECT_EQ(r.err, "");  // the decoders' own lines stay off the console
      EXPECT_FALSE(test::FileExists(OutputOf(input)));
    }
    // No temporary file or other leftover beside the outputs of the intact pictures.
    for (const auto& entry : fs::directory_iterator(out_))
      EXPECT_EQ(entry.path().extension(), ".jpg") << entry.path();
  }

  test::ScratchDir dir_;
  const std::string out_ = dir_ / "out/";
};

TEST_F(DamagedFiles, MadeDng) {
  test::DngOptions options;
  options.withPreview = true;
  const Bytes dng = test::BuildDng(options);
  RunCases("made", "dng", dng, DngLayout(dng, options), std::vector<Case>(std::begin(kDngCases), std::end(kDngCases)));
}

// Real files, where this machine has them: flips and cuts aimed by fraction of the file.
struct Sample {
  const char* path;   // below RV_SAMPLES_DIR unless absolute
  bool checksData;    // compressed RAW data whose decoder notices flipped bytes
};

TEST_F(DamagedFiles, RealSamples) {
  const Sample samples[] = {
      {"canon_eosd30.crw", true},
      {"lg_g4_h815.dng", true},
      {"/usr/share/doc/rawtran/IMG_5952.CR2", true},
      {"nikon_d1.nef", false},
  };
  int found = 0;
  for (const Sample& sample : samples) {
    const std::string path = sample.path[0] == '/' ? sample.path : std::string(RV_SAMPLES_DIR) + "/" + sample.path;
    if (!test::FileExists(path)) continue;
    ++found;
    const Bytes whole = test::ReadFileBytes(path);
    const size_t n = whole.size();
    std::vector<Case> cases = {
        {"cut_at_half_24", [n](const Bytes& b, const Layout&) { return Cut(b, n / 2); }, "24", "cut"},
        {"cut_near_the_end_24", [n](const Bytes& b, const Layout&) { return Cut(b, n - n / 20); }, "24", "cut"},
    };
    if (sample.checksData) {
      for (const size_t at : {n * 3 / 10, n * 6 / 10, n * 9 / 10})
        cases.push_back({"flip_at_" + std::to_string(at) + "_24",
                         [at](const Bytes& b, const Layout&) { return Flip(b, at, 16, 7); }, "24", "damaged ("});
    }
    const std::string stem = fs::path(path).stem().string();
    // The flips name the offset the decoder stopped at; a cut file whose layout does not tell is
    // only known to be damaged.
    for (const Case& c : cases) {
      SCOPED_TRACE(stem + " " + c.name);
      const std::string input = dir_ / (stem + "_" + c.name + fs::path(path).extension().string());
      ASSERT_TRUE(test::WriteFileBytes(input, c.damage(whole, {})));
      const test::ProcessResult r = Convert(input, c.loadAs);
      EXPECT_EQ(r.exitCode, kNothingConverted) << r.out << r.err;
      const std::vector<std::string> failures = FailureLines(r.out);
      ASSERT_EQ(failures.size(), 1u) << r.out;
      const std::string line = "[ERROR] " + input + ": the file is ";
      ASSERT_EQ(failures[0].substr(0, line.size()), line) << failures[0];
      const std::string reason = failures[0].substr(line.size());
      EXPECT_TRUE(reason.starts_with("damaged (") || (std::string(c.reason) == "cut" && reason == "cut short"))
          << reason;
      EXPECT_EQ(r.err, "");
      EXPECT_FALSE(test::FileExists(OutputOf(input)));
      fs::remove(input);
    }
  }
  if (found == 0) GTEST_SKIP() << "no real samples on this machine";
}

struct OddCase {
  const char* name;
  std::function<void(const std::string&)> make;
  int exitCode;
  const char* reason;
};

// A single-file run whose input is no file to read prints the settings check's one line; the
// reason goes to the debug report. A batch names such a file with its reason.
TEST_F(DamagedFiles, FilesThatAreNoPictureFileAtAll) {
  const OddCase cases[] = {
      {"empty.dng", [](const std::string& p) { test::WriteTextFile(p, ""); }, kError, "the file is empty"},
      {"pipe.dng", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, kError, "not a regular file"},
      {"missing.dng", [](const std::string&) {}, kError, "cannot read the file (No such file or directory)"},
      {"text.dng", [](const std::string& p) { test::WriteTextFile(p, "just some words\n"); }, kNothingConverted,
       "not a RAW or JPEG file"},
  };
  for (const OddCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = dir_ / c.name;
    c.make(input);
    const test::ProcessResult r = Convert(input, "AUTO");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    const std::string line = "[ERROR] " + input + ": " + c.reason;
    if (c.exitCode == kError) {
      EXPECT_EQ(FailureLines(r.out), std::vector<std::string>{}) << r.out;
      EXPECT_TRUE(r.out.ends_with("Preparing...\nError: Invalid input file\n")) << r.out;
      EXPECT_NE(Convert(input, "AUTO", {"-d"}).out.find(c.reason), std::string::npos);
      // In a batch, beside a file that converts, the file gets its line.
      const std::string good = dir_ / "good.dng";
      ASSERT_TRUE(test::WriteDng(good, {}));
      const test::ProcessResult batch = test::RunProcessCapturingErrors(
          RV_VELINXCMD, {"-i", good, "-i", input, "-o", out_}, {"DISPLAY=", "WAYLAND_DISPLAY="});
      const std::vector<std::string> failures = FailureLines(batch.out);
      ASSERT_EQ(failures.size(), 1u) << batch.out;
      EXPECT_TRUE(failures[0].starts_with("[ERROR] " + input + ": ")) << failures[0];
    } else {
      EXPECT_EQ(FailureLines(r.out), std::vector<std::string>{line});
    }
    EXPECT_FALSE(test::FileExists(OutputOf(input)));
  }
}

// Intact files the RAW decoder cannot read get the true reason, never "damaged"; a RAW data
// stub that decodes to black is damage, and so is lossless data that run past the end, which the
// decoder reads without a word.
TEST_F(DamagedFiles, FilesTheRawDecoderCannotRead) {
  const std::string decoder = RawDecoderName();
  ASSERT_TRUE(decoder.starts_with("LibRaw 0.")) << decoder;
  struct ReasonCase {
    const char* name;
    std::function<Bytes()> make;
    std::string reason;  // empty: converts
  };
  const auto dng = [](auto change) {
    test::DngOptions o;
    change(o);
    return test::BuildDng(o);
  };
  const Bytes stub(22, 0x5A);  // no lossless JPEG start: the decoder leaves the picture black
  const ReasonCase cases[] = {
      {"unknown_camera.cr2",
       [&] { return dng([](test::DngOptions& o) {
           o.dngTags = false, o.make = "Canon", o.model = "Canon EOS R99", o.compression = 9; }); },
       "this camera (Canon EOS R99) is newer than the RAW decoder (" + decoder + ")"},
      {"unknown_format.dng",
       [&] { return dng([](test::DngOptions& o) { o.make = "GoPro", o.model = "HERO7 Black", o.compression = 9; }); },
       "the RAW decoder cannot read this kind of file (GoPro GPR)"},
      {"stub_raw_data.dng",
       [&] { return dng([&](test::DngOptions& o) { o.compression = 7, o.rawData = stub, o.withShotTags = true; }); },
       "the file is damaged (its RAW data holds no picture)"},
      {"lossless_cut_short.dng",
       [&] {
         const Bytes whole = dng([&](test::DngOptions& o) { o.compression = 7, o.rawData = stub; });
         return Cut(whole, whole.size() - 8);
       },
       "the file is cut short"},
      // A DNG describes itself: a camera the decoder has never heard of converts.
      {"unknown_model.dng", [&] { return dng([](test::DngOptions& o) { o.model = "Fixture Z 99"; }); }, ""},
      // Nearly black is no stub: a dark scene with whole RAW data converts.
      {"dark_scene.dng", [&] { return dng([](test::DngOptions& o) { o.red = o.green = o.blue = 0.004; }); }, ""},
  };
  for (const ReasonCase& c : cases) {
    for (const char* loadAs : {"AUTO", "24"}) {
      SCOPED_TRACE(std::string(c.name) + " " + loadAs);
      const std::string input = dir_ / c.name;
      ASSERT_TRUE(test::WriteFileBytes(input, c.make()));
      const test::ProcessResult r = Convert(input, loadAs);
      EXPECT_EQ(r.err, "");
      if (c.reason.empty()) {
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_TRUE(test::FileExists(OutputOf(input)));
        continue;
      }
      EXPECT_EQ(r.exitCode, kNothingConverted) << r.out;
      EXPECT_EQ(FailureLines(r.out), std::vector<std::string>{"[ERROR] " + input + ": " + c.reason});
      EXPECT_FALSE(test::FileExists(OutputOf(input)));
    }
  }
}

// Inside the batch's worker processes the decoders are listened to the same way.
TEST_F(DamagedFiles, ABatchNamesEachDamagedFile) {
  test::DngOptions options;
  options.withPreview = true;
  const Bytes dng = test::BuildDng(options);
  const Layout layout = DngLayout(dng, options);
  const std::string good = dir_ / "good.dng", cut = dir_ / "cut.dng", words = dir_ / "words.dng";
  ASSERT_TRUE(test::WriteFileBytes(good, dng));
  ASSERT_TRUE(test::WriteFileBytes(cut, Cut(dng, layout.previewScan)));
  ASSERT_TRUE(test::WriteTextFile(words, "just some words\n"));
  const test::ProcessResult r = test::RunProcessCapturingErrors(
      RV_VELINXCMD, {"-i", good, "-i", cut, "-i", words, "-o", out_}, {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(r.exitCode, 3) << r.out;  // some converted, some failed
  std::vector<std::string> failures = FailureLines(r.out);
  std::sort(failures.begin(), failures.end());
  EXPECT_EQ(failures, (std::vector<std::string>{"[ERROR] " + cut + ": the file is cut short",
                                                "[ERROR] " + words + ": not a RAW or JPEG file"}));
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(test::FileExists(out_ + "good.jpg"));
  EXPECT_FALSE(test::FileExists(out_ + "cut.jpg"));
}

// In a quiet run the line goes to standard error, the rest of standard output is as before.
TEST_F(DamagedFiles, QuietStillNamesTheFailedFile) {
  const std::string input = dir_ / "words.dng";
  test::WriteTextFile(input, "just some words\n");
  const test::ProcessResult r = Convert(input, "AUTO", {"-q"});
  EXPECT_EQ(r.exitCode, kNothingConverted);
  EXPECT_EQ(r.out, "Conversion stopped\n");
  EXPECT_EQ(r.err, "[ERROR] " + input + ": not a RAW or JPEG file\n");
}

// Run as a user who may not read the file; root reads everything, so root drops to nobody.
TEST_F(DamagedFiles, UnreadableFile) {
  const std::string input = dir_ / "locked.dng";
  test::DngOptions options;
  ASSERT_TRUE(test::WriteDng(input, options));
  ASSERT_EQ(chmod(input.c_str(), 0), 0);
  std::vector<std::string> asUser;
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "running as root without setpriv";
    asUser = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    // nobody must reach the file and write the output folder.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(out_.c_str(), 0777), 0);
  }
  const test::ProcessResult r = Convert(input, "AUTO", {}, asUser);
  EXPECT_EQ(r.exitCode, kNothingConverted) << r.out;
  EXPECT_EQ(FailureLines(r.out), std::vector<std::string>{"[ERROR] " + input + ": cannot read the file (Permission denied)"});
  EXPECT_FALSE(test::FileExists(OutputOf(input)));
}

}  // namespace
}  // namespace rv
