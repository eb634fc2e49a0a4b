// The command-line option parser and the profile files.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/keywords.h"
#include "settings/strict_values.h"
#include "settings/temp_files.h"

namespace rv {
namespace {

using settings_test::TempFolder;
using settings_test::WriteBytes;
using Params = std::vector<std::string>;
using Fields = std::vector<std::pair<const char*, std::string>>;  // field name, FieldText

// Calls the option parser and the profile reader inside the test process and compares the error
// text, the settings, the job and the run flags they leave. ParseRun resets the settings and
// parses one parameter list; the tables of cases then name settings fields by text, and Text looks
// each one up in the settings table and returns its value as text. Other tests walk the settings
// table itself, so a row added to it is tested without a new case here. Profiles are written to a
// temporary folder and read back through the same parser or through LoadProfile.
std::string Text(const Settings& s, const char* field) {
  const FieldRow* row = FindField(field);
  // A misspelt field name in a case fails the test here instead of passing unnoticed.
  EXPECT_NE(row, nullptr) << field;
  // EXPECT_NE does not stop the function, so a null row must still be kept from being
  // dereferenced.
  return row ? FieldText(s, *row) : std::string();
}

// The outcome of one parse: everything the parser may write, plus the error it returns, which is
// empty on success. After an error the members hold what was set before the parser stopped.
struct ParseRun {
  Settings s;
  ConversionJob job;
  RunFlags flags;
  std::string error;

  explicit ParseRun(const Params& params) {
    // The reset has to come first, because the parser changes just the fields its parameters name
    // and the tests compare the rest with the values after a reset.
    ResetSettings(s, true);
    error = ParseOptions(params, s, job, flags);
  }
};

// The name is trimmed and upper-cased, and the value is what follows the first equals sign:
// "--a=b=c" gives "--A" and "b=c". Without an equals sign the value is the whole parameter, which
// is what lets the parameter after -i serve as its value. A parameter with one dash is never
// split, so "-i=x" is a name of its own.
TEST(Options, NameAndValue) {
  struct Case {
    const char* param;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"--jpg-quality=95", "--JPG-QUALITY", "95"},
      {"  --Jpg-Quality=95  ", "--JPG-QUALITY", "95"},
      {"--a=b=c", "--A", "b=c"},
      {"--width", "--WIDTH", "--width"},
      {"--width=", "--WIDTH", ""},
      {"-i", "-I", "-i"},
      {"-i=x", "-I=X", "-i=x"},
      {"photo.raw", "", "photo.raw"},
      {"", "", ""},
      {"   ", "", ""},
      {"--", "--", "--"},
      {"-", "-", "-"},
      {"x--a=b", "", "x--a=b"},
      {"--\xC3\xA4=1", "--\xC3\xA4", "1"},  // only ASCII letters change case
  };
  // Both functions get the same raw text, so each has to trim for itself.
  for (const Case& c : cases) {
    EXPECT_EQ(OptionName(c.param), c.name) << c.param;
    EXPECT_EQ(OptionValue(c.param), c.value) << c.param;
  }
}

// Leading blanks and one sign are taken, then "$" starts a hexadecimal and "%" a binary number,
// and reading stops at the first character that is no digit. No digits give 0. The sign comes
// before the prefix: "-$10" is -16, but "$-1" is 0.
TEST(Options, LenientIntegers) {
  const std::pair<const char*, int32_t> cases[] = {
      {"800", 800},       {"800px", 800},    {"$1F", 31},        {"$1f", 31},         {"%101", 5},
      {"%102", 2},        {"abc", 0},        {"", 0},            {" \t 42", 42},      {"+7", 7},
      {"-20", -20},       {"-$10", -16},     {"+%11", 3},        {"$", 0},            {"%", 0},
      {"$G", 0},          {"--20", 0},       {"$-1", 0},         {"2147483647", 2147483647},
      {"2147483648", INT32_MIN},             {"4294967297", 1},  {"-2147483648", INT32_MIN},
      {"$FFFFFFFF", -1},  {"$100000001", 1}, {"99999999999999999999999", static_cast<int32_t>(4135583743u)},
      {"1.5", 1},         {"1e3", 1},        {"0x10", 0},
  };
  // Large numbers wrap to 32 bits and are not clamped: 4294967297 is 2^32 + 1 and gives 1, and
  // 2147483648 gives INT32_MIN. The row with 23 nines expects the low 32 bits of that number.
  for (const auto& [text, value] : cases) EXPECT_EQ(ReadLenientInt(text), value) << text;
}

// A parameter list, the error it must give and the state it must leave.
struct ParseCase {
  // Passed in this order; later parameters override earlier ones.
  Params params;
  // Empty means that the parse must succeed. The defaults of the members describe a parse that
  // changes nothing, so a row names just what differs.
  std::string error = "";
  // Only the fields listed here are compared. The other members are compared in every case, also
  // where a row leaves them out.
  Fields fields = {};
  std::string input = "";
  std::string output = "";
  // Kept as typed and not checked by the parser: "tif" arrives unchanged, and "png" leaves the
  // OutputFormat setting at jpg.
  std::string conversion = "";
  // Becomes 1 when an input has been accepted; an output or a conversion alone leaves it 0.
  int commandLineRun = 0;
  std::string logMode = "";
  bool quiet = false;
  bool pause = false;
};

TEST(Options, ParseCases) {
  // A short name for the error that most failing rows share.
  const std::string count = kErrorParameterCount;
  const ParseCase cases[] = {
      // Input, output and conversion.
      {.params = {"-i", "photo.raw"}, .input = "photo.raw", .commandLineRun = 1},
      {.params = {"--input=photo.raw"}, .input = "photo.raw", .commandLineRun = 1},
      {.params = {"--input", "photo.raw"}, .error = count},
      {.params = {"-I", "a.raw"}, .input = "a.raw", .commandLineRun = 1},
      {.params = {"--INPUT=a.raw"}, .input = "a.raw", .commandLineRun = 1},
      {.params = {"--Input=a.raw"}, .input = "a.raw", .commandLineRun = 1},
      {.params = {"  -i  ", "  a b.raw  "}, .input = "a b.raw", .commandLineRun = 1},
      {.params = {"-i"}, .error = count},
      {.params = {"-i", ""}, .error = count},
      {.params = {"-i", "-x"}, .error = count},
      {.params = {"-i", "-photo.raw"}, .error = count},
      {.params = {"--input="}, .error = count},
      {.params = {"--input=-x"}, .error = count},
      {.params = {"-i=x"}},  // a short option written with "=" is not the option
      {.params = {"-i", "--x=y"}, .input = "y", .commandLineRun = 1},  // OptionValue of the next parameter
      {.params = {"--input=C:\\My Pictures\\a=b.raw"}, .input = "C:\\My Pictures\\a=b.raw", .commandLineRun = 1},
      {.params = {"-o", "out/"}, .output = "out/"},
      {.params = {"--output=out/"}, .output = "out/"},
      {.params = {"-O"}, .error = count},
      {.params = {"-c", "png"}, .fields = {{"OutputFormat", "jpg"}}, .conversion = "png"},
      {.params = {"--conversion=tif"}, .conversion = "tif"},
      {.params = {"-C", "-jpg"}, .error = count},
      {.params = {"-i", "a", "-o", "b", "-c", "jpg"}, .input = "a", .output = "b", .conversion = "jpg", .commandLineRun = 1},
      // Later occurrences override, switches are only turned on.
      {.params = {"--width=800", "--width=1024"}, .fields = {{"ImageWidth", "1024"}, {"DoImageResize", "1"}}},
      {.params = {"--height=5"}, .fields = {{"ImageHeight", "5"}, {"DoImageResize", "1"}, {"ImageWidth", "0"}}},
      {.params = {"--wm-text=A", "--wm-image=logo.png"},
       .fields = {{"DoWatermark", "2"}, {"WatermarkText", "A"}, {"WatermarkImage", "logo.png"}}},
      {.params = {"--wm-image=logo.png", "--wm-text=A"}, .fields = {{"DoWatermark", "1"}}},
      {.params = {"--invert=0"}, .fields = {{"ImageInvert", "1"}, {"DoImageColorCorrection", "1"}}},
      {.params = {"--INVERT"}, .fields = {{"ImageInvert", "1"}, {"DoImageColorCorrection", "1"}}},
      {.params = {"--brightness=-20"}, .fields = {{"ImageBrightness", "-20"}, {"DoImageColorCorrection", "1"}}},
      {.params = {"--brightness=--20"}, .error = count, .fields = {{"ImageBrightness", "0"}}},
      {.params = {"--contrast=7"}, .fields = {{"ImageContrast", "7"}, {"DoImageColorCorrection", "1"}}},
      // Ignored parameters.
      {.params = {"photo.raw"}, .fields = {{"ImageWidth", "0"}}},
      {.params = {"-i", "a.raw", "-h"}, .input = "a.raw", .commandLineRun = 1},
      {.params = {"--help", "-v", "--version", "-u", "-x", "--no-such-option=1", "--width 800"}},
      // Values of long options need "=" and something after it.
      {.params = {"--width"}, .error = count},
      {.params = {"--width="}, .error = count},
      {.params = {"--width", "800"}, .error = count},
      {.params = {"--wm-text=--x"}, .error = count},
      {.params = {"--wm-text=-x"}, .fields = {{"WatermarkText", "-x"}, {"DoWatermark", "1"}}},
      {.params = {"--width=5", "--height", "--rotation=9"}, .error = count,
       .fields = {{"ImageWidth", "5"}, {"ImageRotation", "0"}}},
      // Integers.
      {.params = {"--width=800px"}, .fields = {{"ImageWidth", "800"}}},
      {.params = {"--width=$1F"}, .fields = {{"ImageWidth", "31"}}},
      {.params = {"--width=%101"}, .fields = {{"ImageWidth", "5"}}},
      {.params = {"--width=abc"}, .fields = {{"ImageWidth", "0"}, {"DoImageResize", "1"}}},
      {.params = {"--fr-solid-left=5"}, .fields = {{"SolidLeft", "5"}, {"DoFrame", "1"}}},
      {.params = {"--fr-solid-opacity=9"}, .fields = {{"SolidOpacity", "9"}, {"DoFrame", "0"}}},
      {.params = {"--rotation=90"}, .fields = {{"ImageRotation", "90"}, {"DoImageRotation", "1"}}},
      {.params = {"--threshold=128"}, .fields = {{"ImageThreshold", "128"}, {"DoImageThreshold", "1"}}},
      {.params = {"--jpg-quality=80"}, .fields = {{"JpgQuality", "80"}}},
      {.params = {"--png-bpp=24", "--xpm-bpp=8"}, .fields = {{"PngBpp", "24"}, {"XpmBpp", "8"}}},
      {.params = {"--file-timestamp-custom=1700000000"}, .fields = {{"CustomTimestamp", "1700000000"}}},
      {.params = {"--wm-text-x-offset=-5"}, .fields = {{"TextXOffset", "-5"}}},
      // Decimal.
      {.params = {"--gamma=2.2"}, .fields = {{"ImageGamma", "2.200000"}, {"DoImageColorCorrection", "1"}}},
      {.params = {"--gamma=NaN"}, .fields = {{"ImageGamma", "NaN"}}},
      {.params = {"--gamma=nan"}, .fields = {{"ImageGamma", "NaN"}}},
      {.params = {"--gamma=+Infinity"}, .fields = {{"ImageGamma", "+Infinity"}}},
      {.params = {"--gamma=-INFINITY"}, .fields = {{"ImageGamma", "-Infinity"}}},
      {.params = {"--gamma=1,5"}, .fields = {{"ImageGamma", "1.000000"}}},
      {.params = {"--gamma=abc"}, .fields = {{"ImageGamma", "0.000000"}, {"DoImageColorCorrection", "1"}}},
      {.params = {"--gamma=-0.5"}, .fields = {{"ImageGamma", "-0.500000"}}},
      {.params = {"--gamma=0e999"}, .fields = {{"ImageGamma", "0.000000"}}},  // not 0 * inf = NaN
      {.params = {"--gamma=1e999"}, .fields = {{"ImageGamma", "+Infinity"}}},
      // Keywords.
      {.params = {"--resize-algorithm=lanczos"}, .fields = {{"ImageResizeAlgorithm", "5"}}},
      {.params = {"--resize-algorithm=LaNcZoS"}, .fields = {{"ImageResizeAlgorithm", "5"}}},
      {.params = {"--resize-algorithm= lanczos "}, .fields = {{"ImageResizeAlgorithm", "5"}}},
      {.params = {"--resize-algorithm=lanczo"}, .fields = {{"ImageResizeAlgorithm", "0"}}},
      {.params = {"--resize-algorithm=5"}, .fields = {{"ImageResizeAlgorithm", "0"}}},
      {.params = {"--dither=bayer8"}, .fields = {{"ImageDitherAlgorithm", "2"}, {"DoImageDither", "1"}}},
      {.params = {"--raw-load-as=48hs"}, .fields = {{"RawLoadAs", "4"}}},
      {.params = {"--tiff-compression=lzw"}, .fields = {{"TiffCompression", "6"}}},
      {.params = {"--png-compression=zlib9"}, .fields = {{"PngCompression", "3"}}},
      {.params = {"--wm-text-position=topleft"}, .fields = {{"TextPosition", "0"}}},
      {.params = {"--file-timestamp=CUSTOM"}, .fields = {{"FileTimestamp", "2"}}},
      // Flags.
      {.params = {"--no-subfolders"}, .fields = {{"KeepSubfolders", "0"}}},
      {.params = {"--no-subfolders=1"}, .fields = {{"KeepSubfolders", "0"}}},
      {.params = {"--keep-aspect-ratio"}, .fields = {{"KeepAspectRatio", "1"}}},
      {.params = {"--png-interlaced=no"}, .fields = {{"PngInterlaced", "1"}}},
      {.params = {"--flip-horizontal", "--flip-vertical"},
       .fields = {{"DoImageFlipHorizontal", "1"}, {"DoImageFlipVertical", "1"}}},
      {.params = {"--greyscale"}, .fields = {{"DoImageGreyscale", "1"}, {"DoImageColorCorrection", "0"}}},
      {.params = {"-d"}, .logMode = "DEBUG"},
      {.params = {"--DEBUG"}, .logMode = "DEBUG"},
      {.params = {"-q"}, .quiet = true},
      {.params = {"--quiet"}, .quiet = true},
      {.params = {"-p"}, .pause = true},
      {.params = {"--pause=no"}, .pause = true},
      {.params = {"-d", "-q", "-p"}, .logMode = "DEBUG", .quiet = true, .pause = true},
      {.params = {"-d=1"}},  // short flags are taken whole
      // Text.
      {.params = {"--wm-text=a=b"}, .fields = {{"WatermarkText", "a=b"}}},
      {.params = {"--filename-mask=%filename%_x.%ext%"}, .fields = {{"FilenameMask", "%filename%_x.%ext%"}}},
      {.params = {"--filename-mask=\"x\""}, .fields = {{"FilenameMask", "\"x\""}}},  // quotes go in profiles only
      {.params = {"--rotation-back-color=FF0000"}, .fields = {{"ImageRotationBackColor", "FF0000"}}},
      {.params = {"--wm-font=DejaVu Sans"}, .fields = {{"Font", "DejaVu Sans"}}},
      // Profiles.
      {.params = {"--profile="}, .error = count},
      {.params = {"--profile"}, .error = count},
      {.params = {"--profile=/no/such/profile.ini"}, .error = kErrorProfile},
      {.params = {"--profile=/no/such/profile.ini", "--width=3"}, .error = kErrorProfile, .fields = {{"ImageWidth", "0"}}},
  };
  for (const ParseCase& c : cases) {
    // Shows each parameter in brackets, so blanks at its ends can be seen in a failure message.
    std::string label;
    for (const std::string& p : c.params) label += "[" + p + "] ";
    const ParseRun run(c.params);
    EXPECT_EQ(run.error, c.error) << label;
    // Checked after an error too, because values set before it stay. In "--width=5", "--height",
    // "--rotation=9" the width is 5, the parser stops at the height without a value, and the
    // rotation remains 0.
    for (const auto& [field, expected] : c.fields) EXPECT_EQ(Text(run.s, field), expected) << label << field;
    EXPECT_EQ(run.job.InputFolder, c.input) << label;
    EXPECT_EQ(run.job.OutputFolder, c.output) << label;
    EXPECT_EQ(run.job.OutputExtension, c.conversion) << label;
    EXPECT_EQ(run.job.CommandLineRun, c.commandLineRun) << label;
    EXPECT_EQ(run.job.LogMode, c.logMode) << label;
    EXPECT_EQ(run.flags.quiet, c.quiet) << label;
    EXPECT_EQ(run.flags.pause, c.pause) << label;
  }
}

// A value for the option of row that differs from the value after ResetSettings.
std::string OptionTestValue(const Settings& before, const FieldRow& row) {
  // Free text accepts any word, so one that is no default will do.
  if (row.type == FieldType::TXT) return "zz-test";
  if (row.type == FieldType::F32) return "2.5";
  // Rows with a keyword family accept words and store the code of the word, so a plain number
  // would not do as a test value.
  if (row.family >= 0) {
    const std::string current = FieldText(before, row);
    // FieldText gives the code as text, for example "5" for LANCZOS, so the codes are compared in
    // that form. The first word with another code is taken.
    for (const KeywordRow& k : FamilyKeywords(row.family))
      if (std::to_string(k.code) != current) return std::string(k.word);
    return "";  // a family with one code: nothing to change to
  }
  // For plain integers. It has to differ from the default of every such row and lie inside the
  // range of the strict ones, such as 0 to 256 for jobs; a new row that breaks either condition
  // fails the tests that use this value.
  return "77";
}

// Every row of the settings table that has an option is reachable by the parser, in lower
// case, and sets its field and its switch.
TEST(Options, EveryTableOptionIsParsed) {
  // Counts the options really tested, so that the loop cannot pass by skipping its rows.
  int reached = 0;
  for (const FieldRow& row : SettingsTable()) {
    if (!row.option) continue;
    Settings before;
    // The state to compare with: ParseRun starts from the same reset, so each difference comes
    // from the one parameter.
    ResetSettings(before, true);
    std::string param = row.option;
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // have.
    for (char& c : param) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Empty has two meanings here: a flag, which takes no value, or a family with no second
    // keyword. The next test tells them apart.
    const std::string value = row.kind == OptKind::Flag ? "" : OptionTestValue(before, row);
    if (row.kind != OptKind::Flag) {
      if (value.empty()) {  // TextSize / ImageSize: FIXED is their only keyword
        // Makes sure that the skip below covers a family with a single keyword and nothing else.
        ASSERT_EQ(FamilyKeywords(row.family).size(), 1u) << row.name;
        continue;
      }
      param += "=" + value;
    }
    const ParseRun run({param});
    // Stops at the first refused option, as the comparisons after it would only repeat the
    // failure.
    ASSERT_EQ(run.error, "") << param;
    EXPECT_NE(FieldText(run.s, row), FieldText(before, row)) << param;
    if (row.kind == OptKind::Flag) {
      // A flag stores the value of its row, which need not be 1: --no-subfolders sets
      // KeepSubfolders to 0.
      EXPECT_EQ(FieldText(run.s, row), std::to_string(row.value)) << param;
    }
    // sw points to the switch member that the option turns on, and is null for options without
    // one. swValue need not be 1 either: a watermark picture sets DoWatermark to 2.
    if (row.sw) {
      EXPECT_EQ(run.s.*row.sw, row.swValue) << param;
    }
    // Nothing but the field and its switch changed.
    for (const FieldRow& other : SettingsTable()) {
      // The switch is a table row of its own, so it has to be left out along with the option's
      // row: --width changes ImageWidth and also DoImageResize. The type test must come before
      // std::get, which throws when the variant holds another member type.
      if (&other == &row || (row.sw && std::holds_alternative<int8_t Settings::*>(other.member) &&
                             std::get<int8_t Settings::*>(other.member) == row.sw))
        continue;
      if (other.dyn == Dyn::Now) continue;  // the clock may tick between the two resets
      EXPECT_EQ(FieldText(run.s, other), FieldText(before, other)) << param << " changed " << other.name;
    }
    ++reached;
  }
  // A lower bound, so adding options needs no change here, while losing many of them from the
  // table fails.
  EXPECT_GE(reached, 80);
}

// The same through a profile: every option is a key of [CLI].
TEST(Options, EveryTableOptionIsAProfileKey) {
  TempFolder folder;
  const std::string path = folder / "profile.ini";
  for (const FieldRow& row : SettingsTable()) {
    if (!row.option) continue;
    Settings before;
    ResetSettings(before, true);
    const std::string value = row.kind == OptKind::Flag ? "" : OptionTestValue(before, row);
    // Families with one keyword have nothing to change to; the test above asserts that these are
    // the only rows skipped.
    if (row.kind != OptKind::Flag && value.empty()) continue;
    // A flag is written as a bare key without an equals sign. The key keeps the spelling of the
    // table, while the test above uses lower case.
    const std::string line = row.kind == OptKind::Flag ? std::string(row.option)
                                                       : std::string(row.option) + " = " + value;
    // The file is written anew in each round, so one option is in effect at a time.
    ASSERT_TRUE(WriteBytes(path, "[CLI]\r\n" + line + "\r\n"));
    // A copy and not a second reset, so fields that take the current time are equal in both.
    Settings s = before;
    // True means that the file was read and no value in it was refused.
    ASSERT_TRUE(LoadProfile(path, s)) << line;
    EXPECT_NE(FieldText(s, row), FieldText(before, row)) << line;
    // A profile key has to turn on the same switch as the option on the command line.
    if (row.sw) {
      EXPECT_EQ(s.*row.sw, row.swValue) << line;
    }
  }
}

// A profile's content, the parameters around it ("@" stands for --profile=<the file>) and the
// expected outcome.
struct ProfileCase {
  // Names the case in failure messages.
  const char* what;
  // A std::string and not a plain pointer, because one case holds NUL bytes. Its literal has the s
  // suffix for the same reason: without it the text would end at the first NUL.
  std::string profile;
  // The place of "@" matters, since the profile takes effect at that point of the list.
  Params params;
  Fields fields = {};
  // Set by parameters beside the profile; the same options inside a profile are ignored.
  std::string input = "";
  std::string logMode = "";
  bool quiet = false;
};

TEST(Options, ProfileCases) {
  using namespace std::string_literals;
  TempFolder folder;
  // One path for all cases, so the parameter lists can be built from it.
  const std::string path = folder / "profile.ini";
  const ProfileCase cases[] = {
      {"profile then command line", "[CLI]\r\n--JPG-QUALITY = 80\r\n", {"@", "--jpg-quality=90"},
       {{"JpgQuality", "90"}}},
      {"command line then profile", "[CLI]\r\n--JPG-QUALITY = 80\r\n", {"--jpg-quality=90", "@"},
       {{"JpgQuality", "80"}}},
      {"no [CLI] group changes nothing", "[Other]\r\n--JPG-QUALITY = 80\r\n--jpg-quality = 70\r\n", {"@"},
       {{"JpgQuality", "95"}}},
      {"keys before a group are not [CLI]", "--JPG-QUALITY = 80\r\n[CLI]\r\n", {"@"}, {{"JpgQuality", "95"}}},
      {"empty profile", "", {"@"}, {{"JpgQuality", "95"}}},
      {"group and keys in another case", "[cli]\r\n--Jpg-Quality = 70\r\n", {"@"}, {{"JpgQuality", "70"}}},
      {"first occurrence of a key", "[CLI]\r\n--jpg-quality = 60\r\n--JPG-QUALITY = 70\r\n", {"@"},
       {{"JpgQuality", "60"}}},
      {"frame opacity alias", "[CLI]\r\n--WM-SOLID-OPACITY = 100\r\n", {"@"},
       {{"SolidOpacity", "100"}, {"DoFrame", "0"}}},
      {"alias in lower case", "[CLI]\r\n--wm-solid-opacity = 7\r\n", {"@"}, {{"SolidOpacity", "7"}}},
      {"alias on the command line is unknown", "", {"@", "--wm-solid-opacity=5"}, {{"SolidOpacity", "255"}}},
      {"quoted mask keeps inner blanks", "[CLI]\r\n--FILENAME-MASK = \"  %filename% x  \"  \r\n", {"@"},
       {{"FilenameMask", "  %filename% x  "}}},
      {"one quote at either end only", "[CLI]\r\n--FILENAME-MASK = \"\"a\"\"\r\n", {"@"},
       {{"FilenameMask", "\"a\""}}},
      {"unquoted mask is trimmed", "[CLI]\r\n--FILENAME-MASK =   %filename%.%ext%  \t\r\n", {"@"},
       {{"FilenameMask", "%filename%.%ext%"}}},
      {"quotes stay in other texts", "[CLI]\r\n--WM-TEXT = \"a\"\r\n", {"@"},
       {{"WatermarkText", "\"a\""}, {"DoWatermark", "1"}}},
      {"text trimmed", "[CLI]\r\n--WM-TEXT =  \t hello  \t\r\n", {"@"}, {{"WatermarkText", "hello"}}},
      {"empty integer is 0", "[CLI]\r\n--WIDTH =\r\n", {"@"}, {{"ImageWidth", "0"}, {"DoImageResize", "1"}}},
      {"empty text is accepted", "[CLI]\r\n--WM-FONT =\r\n", {"@"}, {{"Font", ""}}},
      {"value starting with -- is accepted", "[CLI]\r\n--BRIGHTNESS = --20\r\n", {"@"},
       {{"ImageBrightness", "0"}, {"DoImageColorCorrection", "1"}}},
      {"flag without =", "[CLI]\r\n--INVERT\r\n--NO-SUBFOLDERS\r\n", {"@"},
       {{"ImageInvert", "1"}, {"DoImageColorCorrection", "1"}, {"KeepSubfolders", "0"}}},
      {"flag with a value", "[CLI]\r\n--GREYSCALE = 0\r\n", {"@"}, {{"DoImageGreyscale", "1"}}},
      {"job and driver options are ignored",
       "[CLI]\r\n-i = x.raw\r\n--INPUT = x.raw\r\n--OUTPUT = out\r\n--CONVERSION = png\r\n-D\r\n--DEBUG\r\n"
       "--QUIET\r\n--PAUSE\r\n--PROFILE = other.ini\r\n--WIDTH = 9\r\n",
       {"@"}, {{"ImageWidth", "9"}}},
      {"keys without -- match nothing", "[CLI]\r\nJPG-QUALITY = 80\r\n", {"@"}, {{"JpgQuality", "95"}}},
      {"keywords", "[CLI]\r\n--RESIZE-ALGORITHM =  lanczos \r\n--GAMMA = 2.2\r\n", {"@"},
       {{"ImageResizeAlgorithm", "5"}, {"ImageGamma", "2.200000"}}},
      {"Latin-1 profile text", "[CLI]\r\n--WM-TEXT = caf\xE9\r\n", {"@"}, {{"WatermarkText", "caf\xC3\xA9"}}},
      {"profile between options", "[CLI]\r\n--WIDTH = 5\r\n--HEIGHT = 6\r\n",
       {"--width=1", "--height=2", "@", "--height=3", "-i", "a.raw", "-d", "-q"},
       {{"ImageWidth", "5"}, {"ImageHeight", "3"}}, "a.raw", "DEBUG", true},
      {"profile twice", "[CLI]\r\n--WIDTH = 5\r\n", {"@", "--width=1", "@"}, {{"ImageWidth", "5"}}},
      {"NUL and lone CR", "[CLI]\r--WIDTH = 4\0x\r--HEIGHT\0 = 8\r"s, {"@"},
       {{"ImageWidth", "4"}, {"ImageHeight", "0"}}},
  };
  for (const ProfileCase& c : cases) {
    // Replaces the profile of the case before it.
    ASSERT_TRUE(WriteBytes(path, c.profile));
    Params params;
    // Every "@" is replaced, so a profile can be loaded twice in one list, as in the case "profile
    // twice".
    for (const std::string& p : c.params) params.push_back(p == "@" ? "--profile=" + path : p);
    const ParseRun run(params);
    // No case here expects an error: unknown keys, missing groups and empty values are all
    // accepted in a profile.
    EXPECT_EQ(run.error, "") << c.what;
    // Shows the order of effect. With "--width=1", "--height=2", a profile giving 5 and 6, then
    // "--height=3", the width ends as 5 and the height as 3.
    for (const auto& [field, expected] : c.fields) EXPECT_EQ(Text(run.s, field), expected) << c.what << ": " << field;
    EXPECT_EQ(run.job.InputFolder, c.input) << c.what;
    // Checked for every case, which includes the profile that contains --OUTPUT, --CONVERSION and
    // --PAUSE: none of them may reach the job or the flags.
    EXPECT_EQ(run.job.OutputFolder, "") << c.what;
    EXPECT_EQ(run.job.OutputExtension, "") << c.what;
    EXPECT_EQ(run.job.LogMode, c.logMode) << c.what;
    EXPECT_EQ(run.flags.quiet, c.quiet) << c.what;
    EXPECT_FALSE(run.flags.pause) << c.what;
  }
}

TEST(Options, LoadProfileResults) {
  TempFolder folder;
  Settings s;
  ResetSettings(s, true);
  // An empty path, a missing file and a folder all give false, not an exception or an empty
  // profile.
  EXPECT_FALSE(LoadProfile("", s));
  EXPECT_FALSE(LoadProfile(folder / "missing.ini", s));
  EXPECT_FALSE(LoadProfile(folder.path(), s));  // a folder
  ASSERT_TRUE(WriteBytes(folder / "p.ini", "[CLI]\r\n--jpg-quality = 42\r\n"));
  // The same settings object is used after the failed loads.
  EXPECT_TRUE(LoadProfile(folder / "p.ini", s));
  EXPECT_EQ(s.JpgQuality, 42);
  // A profile named with blanks around it on the command line.
  ConversionJob job;
  RunFlags flags;
  // The slash binds tighter than the plus, so the path is joined first and the blanks are then put
  // around the whole parameter. The parser has to trim them, or the file would not be found.
  EXPECT_EQ(ParseOptions({"  --profile=" + folder / "p.ini" + "  "}, s, job, flags), "");
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

// The new options (group "Extensions") refuse what they do not know, on the command line
// and in a profile; the refused field keeps its value.
TEST(Options, NewOptionsRefuseBadValues) {
  // One refused parameter, written for the command line, with the error it must give there and in
  // a profile.
  struct Bad {
    const char* param;
    const char* error;
  };
  // Here a partly readable number is refused as a whole: "800px" and "$400" are errors for
  // preview-min-size, though --width reads the same forms. The rows just outside the limits are -1
  // and 65536 for preview-min-size, and -1 and 257 for jobs. A flag with a value is refused as
  // well, while --invert=0 is accepted and turns its field on.
  const Bad cases[] = {
      {"--if-exists=SKIPP", "Invalid if-exists value"},
      {"--if-exists=KEEP", "Invalid if-exists value"},
      {"--if-exists=1", "Invalid if-exists value"},  // the code is not a keyword
      {"--metadata=NONEE", "Invalid metadata value"},
      {"--metadata=AL L", "Invalid metadata value"},
      {"--raw-brightness=AUTOO", "Invalid raw-brightness value"},
      {"--preview-min-size=abc", "Invalid preview-min-size value"},
      {"--preview-min-size=-1", "Invalid preview-min-size value"},
      {"--preview-min-size=65536", "Invalid preview-min-size value"},
      {"--preview-min-size=800px", "Invalid preview-min-size value"},
      {"--preview-min-size=$400", "Invalid preview-min-size value"},
      {"--preview-min-size=1.5", "Invalid preview-min-size value"},
      {"--jobs=-1", "Invalid jobs value"},
      {"--jobs=257", "Invalid jobs value"},
      {"--jobs=4294967300", "Invalid jobs value"},  // wraps to 4 when read leniently
      {"--jobs=+", "Invalid jobs value"},
      {"--recursive=no", "Invalid recursive value"},
      {"--preview-copy=0", "Invalid preview-copy value"},
  };
  TempFolder folder;
  const std::string profile = folder / "profile.ini";
  for (const Bad& c : cases) {
    // Surrounded by valid parameters: the one before shows that the error is not about a missing
    // input, the one after shows where parsing stops.
    const ParseRun run({"-i", "a.cr2", c.param, "--jpg-quality=50"});
    EXPECT_EQ(run.error, c.error) << c.param;
    EXPECT_EQ(run.s.JpgQuality, 95) << c.param;  // parsing stopped at the refused value

    const std::string_view param = c.param;
    // Each row has an equals sign, so eq is a valid position. "--jobs=-1" becomes the profile line
    // "--jobs = -1".
    const std::size_t eq = param.find('=');
    const std::string line = std::string(param.substr(0, eq)) + " = " + std::string(param.substr(eq + 1));
    ASSERT_TRUE(WriteBytes(profile, "[CLI]\r\n" + line + "\r\n"));
    const ParseRun fromProfile({"--profile=" + profile});
    // The error names the bad value and is not the general one for a profile that cannot be read.
    EXPECT_EQ(fromProfile.error, c.error) << line;
    Settings s;
    ResetSettings(s, true);
    // Called directly, LoadProfile returns false for a refused value just as it does for a missing
    // file, so the result alone does not tell the two apart.
    EXPECT_FALSE(LoadProfile(profile, s)) << line;
  }
}

TEST(Options, NewOptionsTakeTheirWholeRange) {
  // Both ends of each range must be accepted: 0 and 65535 for preview-min-size, 0 and 256 for
  // jobs. Strict reading still allows a plus sign, any letter case and blanks around a keyword.
  const std::pair<const char*, Fields> cases[] = {
      {"--if-exists=skip", {{"IfExists", "1"}}},
      {"--if-exists= Rename ", {{"IfExists", "2"}}},
      {"--metadata=none", {{"Metadata", "2"}}},
      {"--raw-brightness=FIXED", {{"RawBrightness", "1"}}},
      {"--preview-min-size=0", {{"PreviewMinSize", "0"}}},
      {"--preview-min-size=65535", {{"PreviewMinSize", "65535"}}},
      {"--preview-min-size=+12", {{"PreviewMinSize", "12"}}},
      {"--jobs=0", {{"Jobs", "0"}}},
      {"--jobs=256", {{"Jobs", "256"}}},
      {"--RECURSIVE", {{"Recursive", "1"}}},
  };
  for (const auto& [param, fields] : cases) {
    const ParseRun run({param});
    // Checked apart from the fields, because jobs=0 and preview-min-size=0 could otherwise be
    // confused with a value that was never stored or was refused.
    EXPECT_EQ(run.error, "") << param;
    for (const auto& [field, expected] : fields) EXPECT_EQ(Text(run.s, field), expected) << param;
  }
}

// Every new row, also one added later, refuses a word it does not know; the specified options
// keep reading leniently.
TEST(Options, EveryNewOptionIsStrictAndOnlyThose) {
  for (const FieldRow& row : SettingsTable()) {
    // Text rows are left out, since any word is a valid value for them.
    if (!row.option || row.type == FieldType::TXT) continue;
    // Wrong for keywords, integers and decimals alike, and a value that a strict flag must not
    // have.
    const std::string param = std::string(row.option) + "=no-such-value";
    const ParseRun run({param});
    // IsStrict decides which outcome is expected, so a row moved from one group to the other is
    // tested by the rule of its new group.
    if (IsStrict(row)) {
      EXPECT_EQ(run.error, InvalidValueText(row)) << param;
    } else {
      // A lenient row accepts the word without an error: keywords and numbers fall back to 0, and
      // flags ignore the value.
      EXPECT_EQ(run.error, "") << param;
    }
  }
  // One parameter for each lenient rule: an unknown keyword, a number with trailing letters, a
  // flag with a value and a hexadecimal number.
  const ParseRun lenient({"--jpg-chroma=BOGUS", "--width=800px", "--greyscale=0", "--webp-quality=$40"});
  EXPECT_EQ(lenient.error, "");
  EXPECT_EQ(lenient.s.JpgChroma, 0);
  EXPECT_EQ(lenient.s.ImageWidth, 800);
  // The flag is on although its value is 0, because the value is not looked at.
  EXPECT_EQ(lenient.s.DoImageGreyscale, 1);
  // "$40" is hexadecimal: 4 * 16 = 64.
  EXPECT_EQ(lenient.s.WebpQuality, 64);
}

}  // namespace
}  // namespace rv
