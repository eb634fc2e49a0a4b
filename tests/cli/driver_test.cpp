// The command-line driver and the settings check, run as the real program.
#include <gtest/gtest.h>
#include <libraw/libraw_version.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/bmp_fixture.h"
#include "support/dng_writer.h"
#include "support/files.h"
#include "support/run_process.h"

namespace fs = std::filesystem;
using rv::test::RunProcess;
using rv::test::SplitLines;

namespace {

// Starts the built program as a child process with a given command line and compares its standard
// output and exit code with exact expected text. SetUp gives each test its own folder with small
// input files, and Run uses that folder as the working directory, so the relative names in the
// tests mean those files. Most checks split the output into lines and compare by position, which
// makes the order of the printed lines part of what is tested. TearDown removes the folder
// together with whatever a conversion wrote.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time in separate
    // folders.
    dir_ = fs::path(::testing::TempDir()) / ("driver-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A leftover folder can exist when a process id comes round again; stale files in it would
    // spoil checks such as the one for an empty output folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    // Not empty and with a RAW extension, so it passes the settings check and fails only in the
    // conversion itself, with "Conversion stopped".
    Write("photo.cr2", "not really a raw file");
    Write("notes.txt", "hello");
    // A real picture: the settings check reads the watermark picture.
    rv::test::WriteFileBytes(Path("photo.bmp"), rv::test::BmpRle8(2, 2));
    // A name without an extension is refused as an invalid input file, whatever it holds.
    Write("photo", "no extension");
    Write("empty.cr2", "");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the content is written out before
  // the program starts. A failed write is not reported here.
  void Write(const std::string& name, const std::string& content) { std::ofstream(dir_ / name) << content; }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Both display variables are set to empty text, so a run that takes the window path finds no
  // display and ends instead of opening a window.
  rv::test::ProcessResult Run(const std::vector<std::string>& args) const {
    return RunProcess(RV_VELINXCMD, args, {"DISPLAY=", "WAYLAND_DISPLAY="}, dir_.string());
  }

  fs::path dir_;
};

TEST_F(DriverTest, VersionPrintsOneLine) {
  for (const char* option : {"-v", "-V", "--version", "--VERSION"}) {
    // The file named after the option does not exist, which shows that the version option ends the
    // run before any input is looked at.
    auto r = Run({option, "-i", "x.cr2"});
    EXPECT_EQ(r.out, "3.2\n") << option;
    EXPECT_EQ(r.exitCode, 0);
  }
}

// The decoder as loaded (on Debian the headers come with that very library) and its cameras,
// among them some every LibRaw since 0.20 knows.
TEST_F(DriverTest, CamerasListsTheDecoderAndItsCameras) {
  auto r = Run({"--cameras"});
  EXPECT_EQ(r.exitCode, 0);
  auto lines = SplitLines(r.out);
  // Stops the test when the list is too short, because the next checks read the first line by
  // index.
  ASSERT_GT(lines.size(), 500u) << r.out;
  std::string version = LIBRAW_VERSION_STR;
  // The header's version text has a suffix after a hyphen that the program does not print. The
  // hyphen must be there: erase throws when find returns npos.
  version.erase(version.find('-'));
  EXPECT_EQ(lines[0], "LibRaw " + version);
  for (const char* camera : {"Canon EOS 5D Mark III", "Nikon D850", "Adobe Digital Negative (DNG)"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), camera), lines.end()) << camera;
}

TEST_F(DriverTest, HelpHasThirtySixLinesWithTheProgramName) {
  // The quality option beside -h has no effect on the text or the exit code.
  auto r = Run({"-h", "--jpg-quality=5"});
  auto lines = SplitLines(r.out);
  // Guards the fixed indexes below, the highest of which is 35.
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "Usage: velinxcmd -i <filename> [options]");
  EXPECT_EQ(lines[3], "  velinxcmd -i example.raw");
  EXPECT_EQ(lines[6], "  velinxcmd -i /tmp/example.raw -o /tmp/converted --jpg-quality=95");
  EXPECT_EQ(lines[13], "  -c STR, --conversion=STR  Set output extension, STR = (jpg | bmp | ...)");
  EXPECT_EQ(lines[35], "  -v, --version             Display version information and exit");
  // The other spellings are compared with the whole output of the first run, not only with the
  // lines picked out above.
  for (const char* option : {"-?", "--HELP", "--help"}) EXPECT_EQ(Run({option}).out, r.out) << option;
}

TEST_F(DriverTest, HelpShowsTheNameOfACopy) {
  // The usage line takes the name from the file that was started, so a copy named myconv must show
  // myconv.
  fs::copy_file(RV_VELINXCMD, dir_ / "myconv");
  auto r = RunProcess(Path("myconv"), {"-h"});
  EXPECT_EQ(SplitLines(r.out).at(1), "Usage: myconv -i <filename> [options]");
}

TEST_F(DriverTest, OptionErrorsPrintEvenWhenQuiet) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--input", "photo.cr2"}, "Error: Incorrect number of parameters"},
      {{"-q", "-i"}, "Error: Incorrect number of parameters"},
      {{"-i", "photo.cr2", "--width", "800"}, "Error: Incorrect number of parameters"},
      {{"-i", "photo.cr2", "--profile=missing.ini", "-q"}, "Error: Invalid profile file"},
      {{"-p", "-i", "-x"}, "Error: Incorrect number of parameters"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    // The whole output is compared, so neither a banner nor a pause prompt may appear: the last
    // case passes -p and still gets just the error line.
    EXPECT_EQ(r.out, c.line + "\n") << c.args[0];
    EXPECT_EQ(r.exitCode, 2);
  }
}

// A refused value of a new option is one line and exit 2, for one file and for a batch, and
// nothing is written; the same values from a profile too.
TEST_F(DriverTest, BadValuesOfNewOptionsConvertNothing) {
  fs::create_directories(dir_ / "in");
  // A picture that does convert, so an empty output folder can only come from the refused option
  // value.
  ASSERT_TRUE(rv::test::WriteDng(dir_ / "in" / "a.dng", {}));
  Write("bad.ini", "[CLI]\r\n--metadata = NONEE\r\n");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-i", "in/a.dng", "-o", "out", "--if-exists=SKIPP"}, "Error: Invalid if-exists value"},
      {{"-i", "in", "-o", "out", "--if-exists=KEEP"}, "Error: Invalid if-exists value"},
      {{"-i", "in/a.dng", "-o", "out", "--raw-brightness=AUTOO"}, "Error: Invalid raw-brightness value"},
      {{"-i", "in", "-o", "out", "--preview-min-size=abc"}, "Error: Invalid preview-min-size value"},
      {{"-i", "in", "-o", "out", "--jobs=-1"}, "Error: Invalid jobs value"},
      {{"-i", "in/a.dng", "-o", "out", "--profile=bad.ini"}, "Error: Invalid metadata value"},
  };
  for (const auto& [args, line] : cases) {
    auto r = Run(args);
    EXPECT_EQ(r.out, line + "\n") << args.back();
    EXPECT_EQ(r.exitCode, 2) << args.back();
    // All cases share this folder; a file written by one of them would also fail the cases after
    // it.
    EXPECT_TRUE(fs::is_empty(dir_ / "out")) << args.back();
  }
  // The good value converts, so the refusal is what kept the folder empty.
  EXPECT_EQ(Run({"-q", "-i", "in/a.dng", "-o", "out", "--raw-brightness=fixed"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(dir_ / "out" / "a.jpg"));
}

TEST_F(DriverTest, WithoutInputTheWindowPathIsTaken) {
  // An option without an input does not make a command-line run, so both lists end the same way:
  // exit code 1 and an error about the window.
  for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"--jpg-quality=80"}}) {
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("Error: "), std::string::npos);
  }
}

TEST_F(DriverTest, BannerAndStatusLines) {
  auto r = Run({"-i", "nothing.cr2"});
  auto lines = SplitLines(r.out);
  // Six lines are the banner, the blank line, the status line and the error; the indexes below
  // rely on that count.
  ASSERT_EQ(lines.size(), 6u) << r.out;
  EXPECT_EQ(lines[0], "Rawvelin 3.2");
  EXPECT_NE(lines[1].find("(c)"), std::string::npos);
  EXPECT_EQ(lines[3], " ");
  EXPECT_EQ(lines[4], "Preparing...");
  EXPECT_EQ(lines[5], "Error: Invalid input file");
  EXPECT_EQ(r.exitCode, 2);
  // Quiet removes the first five lines and keeps the error, which makes up the whole output.
  EXPECT_EQ(Run({"-q", "-i", "nothing.cr2"}).out, "Error: Invalid input file\n");
}

// Each failing check prints its line last and ends the run with code 2, in the order of the checks.
TEST_F(DriverTest, SettingsCheckFailures) {
  struct Case {
    std::vector<std::string> args;
    // Only the last line is compared, because the banner and status lines come before it.
    std::string last;
    // 2 when a setting is refused, 1 when the settings pass but nothing is converted.
    int code;
  } cases[] = {
      {{"-i", "photo"}, "Error: Invalid input file", 2},
      {{"-i", "empty.cr2"}, "Error: Invalid input file", 2},
      {{"-i", "out.d/"}, "Error: Invalid input file", 2},
      {{"-i", "photo.cr2", "-o", "../out"}, "Error: Incorrect output folder", 2},
      {{"-i", "photo.cr2", "-o", "missing"}, "Error: Invalid output folder", 2},
      {{"-i", "photo.cr2", "-c", "JPG"}, "Error: Invalid conversion type", 2},
      {{"-i", "photo.cr2", "-c", "png"}, "Error: Invalid conversion type", 2},
      {{"-i", "photo.cr2", "--jpg-bpp=16"}, "Error: Invalid jpg-bpp value", 2},
      {{"-i", "photo.cr2", "--jpg-quality=0"}, "Error: Invalid jpg-quality value", 2},
      {{"-i", "photo.cr2", "--jpg-quality=101"}, "Error: Invalid jpg-quality value", 2},
      {{"-i", "photo.cr2", "--width=800"}, "Error: Invalid height value", 2},
      {{"-i", "photo.cr2", "--height=600"}, "Error: Invalid width value", 2},
      {{"-i", "photo.cr2", "--brightness=101"}, "Error: Invalid brightness value", 2},
      {{"-i", "photo.cr2", "--contrast=-101"}, "Error: Invalid contrast value", 2},
      {{"-i", "photo.cr2", "--gamma=10"}, "Error: Invalid gamma value", 2},
      {{"-i", "photo.cr2", "--gamma=NaN"}, "Error: Invalid gamma value", 2},
      {{"-i", "photo.cr2", "--wm-text=x", "--wm-font=NoSuchFont"}, "Error: Invalid watermark font", 2},
      {{"-i", "photo.cr2", "--wm-image=missing.png"}, "Error: Invalid watermark image", 2},
      {{"-i", "photo.cr2", "--wm-image=notes.txt"}, "Error: Invalid watermark image", 2},  // no loader reads it
      {{"-i", "notes.txt"}, "No input file(s) found. Please, add valid file(s) and try again!", 1},
      {{"-i", "photo.bmp"}, "No input file(s) found. Please, add valid file(s) and try again!", 1},
      // Passes every check; the file itself is not a picture.
      {{"-i", "photo.cr2", "--gamma=0.01", "--jpg-bpp=24"}, "Conversion stopped", 1},
      {{"-i", "photo.cr2", "-o", "./out", "--gamma=9.99"}, "Conversion stopped", 1},
      {{"-i", "photo.cr2", "--jpg-quality=1"}, "Conversion stopped", 1},
      {{"-i", "photo.cr2", "--jpg-quality=100"}, "Conversion stopped", 1},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    auto lines = SplitLines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.last) << c.args.back();
    EXPECT_EQ(r.exitCode, c.code) << c.args.back();
    // A copy, so that adding -q leaves the row as it is for the messages.
    auto quiet = c.args;
    quiet.push_back("-q");
    auto q = Run(quiet);
    // Quiet may drop lines before the last one but must not change it. The exit code of the quiet
    // run is not compared.
    EXPECT_EQ(SplitLines(q.out).back(), c.last) << "quiet " << c.args.back();
  }
}

TEST_F(DriverTest, EmptyQueueAlsoSaysConversionStopped) {
  auto lines = SplitLines(Run({"-q", "-i", "notes.txt"}).out);
  ASSERT_EQ(lines.size(), 2u);
  // The second line is the "No input file(s) found" message, which the table above expects as the
  // last line of this run.
  EXPECT_EQ(lines[0], "Conversion stopped");
}

TEST_F(DriverTest, PauseAfterARunPrintsThePrompt) {
  auto r = Run({"-q", "-p", "-i", "notes.txt"});
  EXPECT_EQ(SplitLines(r.out).back(), "Press any key to exit.");
}

TEST_F(DriverTest, DebugReportListsTheSettingsInOrder) {
  auto r = Run({"-q", "-d", "-i", "photo.cr2", "-o", "out", "--rotation=90", "--wm-image=photo.bmp"});
  auto lines = SplitLines(r.out);
  const std::vector<std::string> expected = {
      "Input: photo.cr2",
      "Output: out",
      "Conversion: jpg",
      "RAW Load As: AUTO",
      "RAW Header Size: 0",
      "RAW Image Width: 0",
      "RAW Image Height: 0",
      "RAW Tone Mapping: AL",
      "JPG BPP: 0",
      "JPG Quality: 95",
      "JPG Chroma Subsampling: NONE",
      "JPG Save As: STANDARD",
      "Image Rotation Type: SIMPLE",
      "Image Rotation: 90",
      "Image Rotation Back Color: 000000",
      "Flip Horizontal: 0",
      "Flip Vertical: 0",
      "Greyscale: 0",
      "Frame: NONE",
      "Watermark: IMAGE",
      "Watermark image: photo.bmp",
      "Watermark greyscale: 0",
      "Watermark opacity: 255",
      "Watermark boundary: IMAGE",
      "Watermark position: BOTTOMRIGHT",
      "Watermark offset (x/y): 10/10",
      "Watermark rotation: 0",
      "Watermark size/mode: FIXED",
      "Filename Mask: %filename%.%ext%",
      "File Timestamp: CURRENT",
      "Keep Subfolders: 1",
      "Metadata: ALL",
      "RAW Brightness: AUTO",
      "RAW Look: CAMERA",
      "Preview Minimum Size: 1024",
      "Preview Copy: 0",
      "Recursive: 0",
      "Jobs: 0",
      "If Exists: OVERWRITE",
      "Processing: photo.cr2",
      "File Format: [ERROR] UNRECOGNIZED",
      "[ERROR] Unable to convert the file!",
  };
  // At least as many, not exactly as many: further lines may stand between the listed ones and the
  // closing line.
  ASSERT_GE(lines.size(), expected.size()) << r.out;
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  // Checked from the end, since its index depends on how many lines follow the listed ones.
  EXPECT_EQ(lines.back(), "Conversion stopped");
}

}  // namespace
