// config.ini location, saving and loading.
#include "settings/config_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/product.h"
#include "settings/strict_values.h"
#include "settings/temp_files.h"

namespace rv {
namespace {

using settings_test::ReadBytes;
using settings_test::TempFolder;
using settings_test::WriteBytes;

// Checks where config.ini lives, which bytes a save writes, and what a load makes of old, damaged
// or hand-edited files. A Settings record goes out through SettingsFileText or SaveSettings and
// comes back through LoadSettings; its fields are then read directly or, by name, as text through
// the settings table. The fixture fixes the desktop size, on which the default window position
// depends, and Defaults fixes the two times. Two sets of defaults must be kept apart: those of
// ResetSettings, which stay when no file can be read, and the missing-key defaults, used when a
// file was read but lacks a key.
constexpr int32_t kSomeTime = 1700000000;

class ConfigFileTest : public ::testing::Test {
 protected:
  // With this size a 510 x 260 window is centred at X = (1920 - 510) / 2 = 705 and Y = (1080 -
  // 260) / 2 = 410, the numbers in kDefaultConfig.
  void SetUp() override { Desktop() = DesktopSize{1920, 1080}; }
  // Desktop() hands out shared state, so the size has to be put back or tests that run later in
  // this process would see it.
  void TearDown() override { Desktop() = saved_; }

  // A default record for the window with fixed times, so the saved text is known.
  static Settings Defaults() {
    Settings s;
    ResetSettings(s, false);
    // Both times must equal the 1700000000 written out in kDefaultConfig, or the byte comparisons
    // fail.
    s.UpdateDate = kSomeTime;
    s.CustomTimestamp = kSomeTime;
    return s;
  }

  // Writes the bytes to the same file at every call and loads them into a new record, so nothing
  // carries over from an earlier case. The check is an EXPECT because a gtest ASSERT cannot be
  // used in a function that returns a value.
  Settings LoadBytes(std::string_view bytes) {
    const std::string path = folder_ / "config.ini";
    EXPECT_TRUE(WriteBytes(path, bytes));
    Settings s;
    LoadSettings(s, path);
    return s;
  }

  // Filled when the fixture object is built, which gtest does before SetUp, so it holds the size
  // from before the test.
  DesktopSize saved_ = Desktop();
  TempFolder folder_;
};

// Written out by hand from the key tables and the defaults.
const char kDefaultConfig[] =
    "\xEF\xBB\xBF\r\n"
    "[General]\r\n"
    "CFG = 19\r\n"
    "Language = en\r\n"
    "Update Range = 2\r\n"
    "Update Date = 1700000000\r\n"
    "Save Window Position = 1\r\n"
    "; \r\n"
    "[Window]\r\n"
    "IsMaximized = 0\r\n"
    "Width = 510\r\n"
    "Height = 260\r\n"
    "X = 705\r\n"
    "Y = 410\r\n"
    "; \r\n"
    "[Interface]\r\n"
    "UI Theme = handdrawn\r\n"
    "UI Size = 2\r\n"
    "; \r\n"
    "[Input]\r\n"
    "Format = raw\r\n"
    "RAW Load As = 0\r\n"
    "RAW Header Size = 0\r\n"
    "RAW Image Width = 0\r\n"
    "RAW Image Height = 0\r\n"
    "RAW Tone Mapping = 2\r\n"
    "; \r\n"
    "[Output]\r\n"
    "Format = jpg\r\n"
    "JPG BPP = 0\r\n"
    "JPG Quality = 95\r\n"
    "JPG Chroma = 0\r\n"
    "JPG Save As = 0\r\n"
    "; \r\n"
    "[Transform]\r\n"
    "Do Image Rotation = 0\r\n"
    "Image Rotation Type = 0\r\n"
    "Image Rotation = 0\r\n"
    "Image Rotation Back Color = 000000\r\n"
    "Do Image Resize = 0\r\n"
    "Image Width = 0\r\n"
    "Image Width Unit = 0\r\n"
    "Image Height = 0\r\n"
    "Image Height Unit = 0\r\n"
    "Keep Aspect Ratio = 1\r\n"
    "Image Resize Type = 0\r\n"
    "Image Resize Algorithm = 3\r\n"
    "Do Image Flip Horizontal = 0\r\n"
    "Do Image Flip Vertical = 0\r\n"
    "; \r\n"
    "[Adjustment]\r\n"
    "Do Image Color Correction = 0\r\n"
    "Image Brightness = 0\r\n"
    "Image Contrast = 0\r\n"
    "Image Gamma = 1.000000\r\n"
    "Image Invert = 0\r\n"
    "Do Image Greyscale = 0\r\n"
    "Do Image Threshold = 0\r\n"
    "Image Threshold = 0\r\n"
    "Do Image Dither = 0\r\n"
    "Image Dither Algorithm = 0\r\n"
    "; \r\n"
    "[Frame]\r\n"
    "Do Frame = 0\r\n"
    "Solid Left = 0\r\n"
    "Solid Right = 0\r\n"
    "Solid Top = 0\r\n"
    "Solid Bottom = 0\r\n"
    "Solid Left Color = 000000\r\n"
    "Solid Right Color = 000000\r\n"
    "Solid Top Color = 000000\r\n"
    "Solid Bottom Color = 000000\r\n"
    "Solid Opacity = 255\r\n"
    "; \r\n"
    "[Watermark]\r\n"
    "Do Watermark = 0\r\n"
    "Text = (c) Quandrel\r\n"
    "Fonts = Arial,Tahoma,Verdana\r\n"
    "Font = Arial\r\n"
    "Font Size = 14\r\n"
    "Font Leading = 0\r\n"
    "Font Colors = 000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF\r\n"
    "Font Color = FFFFFF\r\n"
    "Font Style = 0\r\n"
    "Font Effect = 0\r\n"
    "Text Antialiasing = 0\r\n"
    "Text Alignment = 0\r\n"
    "Text Padding = 0\r\n"
    "Text Opacity = 255\r\n"
    "Back Colors = 000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF\r\n"
    "Back Color = 000000\r\n"
    "Back Opacity = 1\r\n"
    "Text Boundary = 0\r\n"
    "Text Position = 8\r\n"
    "Text X Offset = 10\r\n"
    "Text Y Offset = 10\r\n"
    "Text Rotation = 0\r\n"
    "Text Size = 0\r\n"
    "Text Scale = 10\r\n"
    "Image = \r\n"
    "Image Greyscale = 0\r\n"
    "Image Opacity = 255\r\n"
    "Image Boundary = 0\r\n"
    "Image Position = 8\r\n"
    "Image X Offset = 10\r\n"
    "Image Y Offset = 10\r\n"
    "Image Rotation = 0\r\n"
    "Image Size = 0\r\n"
    "Image Scale = 10\r\n"
    "; \r\n"
    "[Advanced]\r\n"
    "Filename Mask = %filename%.%ext%\r\n"
    "File Timestamp = 0\r\n"
    "Custom Timestamp = 1700000000\r\n"
    "Out Folders History = 1\r\n"
    "Out Folders Number = 5\r\n"
    "Keep Subfolders = 1\r\n"
    "; \r\n"
    "[File]\r\n"
    "Recent Out Folders = \r\n"
    "Recent Files = \r\n"
    "; \r\n"
    "[Privacy]\r\n"
    "Clean Recent Files = 0\r\n"
    "; \r\n"
    "[Extensions]\r\n"
    "Metadata = 0\r\n"
    "RAW Brightness = 0\r\n"
    "RAW Look = 0\r\n"
    "Preview Minimum Size = 1024\r\n"
    "Preview Copy = 0\r\n"
    "Recursive = 0\r\n"
    "Jobs = 0\r\n"
    "If Exists = 0\r\n"
    "; \r\n";

// Comparing the file and the text with the same constant also shows that SaveSettings writes
// SettingsFileText unchanged, byte order mark and CRLF line ends included.
TEST_F(ConfigFileTest, DefaultFileBytes) {
  const std::string path = folder_ / "config.ini";
  ASSERT_TRUE(SaveSettings(Defaults(), path));
  EXPECT_EQ(ReadBytes(path), kDefaultConfig);
  EXPECT_EQ(SettingsFileText(Defaults()), kDefaultConfig);
}

// The [Window] line and its closing "; " line stay even when the group has no keys.
TEST_F(ConfigFileTest, WindowGroupWithoutGeometry) {
  Settings s = Defaults();
  s.SaveWindowPosition = 0;
  const std::string text = SettingsFileText(s);
  EXPECT_NE(text.find("Save Window Position = 0\r\n; \r\n[Window]\r\n; \r\n[Interface]\r\n"), std::string::npos)
      << text;
  // Only the Window keys are left out.
  std::string expected = kDefaultConfig;
  // 24 is the length of "Save Window Position = 1", so exactly that text is exchanged and its line
  // end stays.
  expected.replace(expected.find("Save Window Position = 1"), 24, "Save Window Position = 0");
  const std::size_t from = expected.find("IsMaximized");
  // Removes the five window keys, from IsMaximized up to the "; " line that comes before
  // [Interface].
  expected.erase(from, expected.find("; \r\n[Interface]") - from);
  EXPECT_EQ(text, expected);
}

// A load keeps the CFG number it read, as LoadCases shows for 14. If a save wrote an old number
// back, the next load would convert the values again, such as adding 2 to RAW Load As once more.
TEST_F(ConfigFileTest, CfgAlwaysSavedAs19AndFloatsAsText) {
  Settings s = Defaults();
  s.Cfg = 5;
  std::string text = SettingsFileText(s);
  EXPECT_NE(text.find("\r\nCFG = 19\r\n"), std::string::npos);
  const std::pair<float, const char*> floats[] = {
      {2.2f, "Image Gamma = 2.200000\r\n"}, {-0.5f, "Image Gamma = -0.500000\r\n"},
      {INFINITY, "Image Gamma = +Infinity\r\n"}, {-INFINITY, "Image Gamma = -Infinity\r\n"},
      {NAN, "Image Gamma = NaN\r\n"}};
  for (const auto& [value, line] : floats) {
    s.ImageGamma = value;
    EXPECT_NE(SettingsFileText(s).find(line), std::string::npos) << line;
  }
}

// One load case: file bytes and the FieldText each named field must have afterwards.
struct LoadCase {
  const char* what;
  // A std::string and not a C string, because some cases contain NUL bytes.
  std::string bytes;
  // The names are those of the settings table, such as JpgQuality, not the file's keys, such as
  // "JPG Quality".
  std::vector<std::pair<const char*, std::string>> fields;
};

// With this mark in front the file is read as UTF-8, without it as ISO-8859-1: the single byte E9
// then becomes the two bytes C3 A9.
const std::string kBom = "\xEF\xBB\xBF";

// The s suffix on some literals keeps their full length; as plain literals they would end at the
// first NUL byte and the case would test less than it shows.
TEST_F(ConfigFileTest, LoadCases) {
  using namespace std::string_literals;
  // The CFG cases sit on both sides of each limit: the mask gets .%ext% at 10 but not at 11, a RAW
  // Load As other than 0 gains 2 at 13 but not at 14, and a Color Model other than 0 replaces
  // Color Mode at 18 but not at 19. A missing CFG counts as 0, so the old-file rules apply. In
  // 8-bit fields 257 = 256 + 1 leaves 1, and 255 reads as -1.
  const LoadCase cases[] = {
      {"window keys missing: missing-key defaults, not the centred position",
       kBom + "\r\n[General]\r\nCFG = 19\r\nSave Window Position = 1\r\n",
       {{"WindowWidth", "510"}, {"WindowHeight", "260"}, {"WindowX", "100"}, {"WindowY", "100"},
        {"IsMaximized", "0"}}},
      {"8-bit fields keep the low 8 bits", "[Frame]\r\nDo Frame = 257\r\n", {{"DoFrame", "1"}}},
      {"8-bit negative wrap", "[Frame]\r\nDo Frame = 255\r\n", {{"DoFrame", "-1"}}},
      {"old mask gets .%ext%", "[General]\r\nCFG = 10\r\n[Advanced]\r\nFilename Mask = %filename%\r\n",
       {{"FilenameMask", "%filename%.%ext%"}}},
      {"%ext% compared in exact case", "[General]\r\nCFG = 10\r\n[Advanced]\r\nFilename Mask = %name%.%EXT%\r\n",
       {{"FilenameMask", "%name%.%EXT%.%ext%"}}},
      {"mask with %ext% kept", "[General]\r\nCFG = 10\r\n[Advanced]\r\nFilename Mask = a.%ext%\r\n",
       {{"FilenameMask", "a.%ext%"}}},
      {"CFG 11 mask kept", "[General]\r\nCFG = 11\r\n[Advanced]\r\nFilename Mask = %filename%\r\n",
       {{"FilenameMask", "%filename%"}}},
      {"CFG 13 RAW Load As + 2", "[General]\r\nCFG = 13\r\n[Input]\r\nRAW Load As = 1\r\n", {{"RawLoadAs", "3"}}},
      {"CFG 13 RAW Load As 0 stays", "[General]\r\nCFG = 13\r\n[Input]\r\nRAW Load As = 0\r\n", {{"RawLoadAs", "0"}}},
      {"CFG 14 RAW Load As stays", "[General]\r\nCFG = 14\r\n[Input]\r\nRAW Load As = 1\r\n", {{"RawLoadAs", "1"}}},
      {"CFG keeps the value read", "[General]\r\nCFG = 14\r\n", {{"Cfg", "14"}}},
      {"missing CFG reads 0: every migration", "[Input]\r\nRAW Load As = 2\r\n[Advanced]\r\nFilename Mask = x\r\n",
       {{"Cfg", "0"}, {"RawLoadAs", "4"}, {"FilenameMask", "x.%ext%"}}},
      {"keys in another case", "[output]\r\njpg quality = 80\r\n", {{"JpgQuality", "80"}}},
      {"keys and groups in upper case", "[OUTPUT]\r\nJPG QUALITY = 81\r\n", {{"JpgQuality", "81"}}},
      {"UTF-16 gives missing-key defaults",
       "\xFF\xFE[\0O\0u\0t\0p\0u\0t\0]\0\r\0\n\0J\0P\0G\0 \0Q\0u\0a\0l\0i\0t\0y\0 \0=\0 \0\x38\0\x30\0\r\0\n\0"s,
       {{"JpgQuality", "95"}, {"Language", "en"}, {"WindowX", "100"}, {"Cfg", "0"}, {"InputFormat", "raw"},
        {"OutputFormat", "jpg"}, {"KeepAspectRatio", "1"}, {"FilenameMask", "%filename%.%ext%"}}},
      {"first occurrence wins", "[Output]\r\nJPG Quality = 70\r\nJPG Quality = 80\r\n", {{"JpgQuality", "70"}}},
      {"first occurrence wins across case", "[Output]\r\njpg quality = 71\r\nJPG Quality = 80\r\n",
       {{"JpgQuality", "71"}}},
      {"a group written twice is one group",
       "[Output]\r\nJPG Quality = 72\r\n[Input]\r\n[Output]\r\nJPG Quality = 80\r\nJPG Chroma = 2\r\n",
       {{"JpgQuality", "72"}, {"JpgChroma", "2"}}},
      {"NUL bytes, lone CR and a missing ]",
       kBom + "[Output\rJPG Quality = 77\rJPG Chroma\0 = 2\r\n[Input]\0\r\nRAW Tone Mapping = 3\0junk\r\n"s,
       {{"JpgQuality", "77"}, {"JpgChroma", "0"}, {"RawToneMapping", "3"}}},
      {"NUL inside a value line", "[Input]\r\nRAW Tone Mapping = 3\0junk\r\n"s, {{"RawToneMapping", "3"}}},
      {"lone CR at the end", "[Output]\rJPG Quality = 60\r", {{"JpgQuality", "60"}}},
      {"LF only", "[Output]\nJPG Quality = 61\n[Watermark]\nText = x\n", {{"JpgQuality", "61"}, {"WatermarkText", "x"}}},
      {"PSD / TIFF Color Model below 19",
       "[General]\r\nCFG = 18\r\n[Input]\r\nPSD Color Model = 2\r\n[Output]\r\nTIFF Color Model = 1\r\n",
       {{"PsdColorMode", "2"}, {"TiffColorMode", "1"}}},
      {"Color Model 0 keeps Color Mode",
       "[General]\r\nCFG = 18\r\n[Input]\r\nPSD Color Mode = 1\r\nPSD Color Model = 0\r\n",
       {{"PsdColorMode", "1"}}},
      {"Color Model ignored from 19",
       "[General]\r\nCFG = 19\r\n[Input]\r\nPSD Color Model = 2\r\n[Output]\r\nTIFF Color Model = 1\r\n",
       {{"PsdColorMode", "0"}, {"TiffColorMode", "0"}}},
      {"CsvDelimiter TAB", "[File]\r\nCsvDelimiter = TAB\r\n", {{"CsvDelimiter", "\t"}}},
      {"CsvDelimiter space", "[File]\r\nCsvDelimiter = Space\r\n", {{"CsvDelimiter", " "}}},
      {"CsvDelimiter crlf", "[File]\r\nCsvDelimiter = crlf\r\n", {{"CsvDelimiter", "\r\n"}}},
      {"CsvDelimiter other word", "[File]\r\nCsvDelimiter = tabs\r\n", {{"CsvDelimiter", "tabs"}}},
      {"CsvDelimiter missing", "[File]\r\n", {{"CsvDelimiter", ","}}},
      {"read-only keys are read", "[Window]\r\nHide Passwords = 1\r\n[File]\r\nTxtFields = a,b\r\n",
       {{"HidePasswords", "1"}, {"TxtFields", "a,b"}}},
      {"ISO-8859-1 without BOM", "[Watermark]\r\nText = caf\xE9 \t\r\n", {{"WatermarkText", "caf\xC3\xA9"}}},
      {"UTF-8 with BOM", kBom + "[Watermark]\r\nText = caf\xC3\xA9\r\n", {{"WatermarkText", "caf\xC3\xA9"}}},
      {"invalid UTF-8 after a BOM", kBom + "[Watermark]\r\nText = a\xFF\x62\r\n",
       {{"WatermarkText", "a\xEF\xBF\xBD" "b"}}},
      {"blanks, tabs and comments",
       " \t[Output]\r\n\t JPG Quality\t = \t 81\r\n; JPG Chroma = 2\r\n  ;JPG Save As = 3\r\n",
       {{"JpgQuality", "81"}, {"JpgChroma", "0"}, {"JpgSaveAs", "0"}}},
      {"keys before the first group belong to no group", "JPG Quality = 50\r\n[Output]\r\n", {{"JpgQuality", "95"}}},
      {"a line without = is a key with an empty value", "[Output]\r\nJPG Quality\r\n", {{"JpgQuality", "0"}}},
      {"numbers like atoi", "[Output]\r\nJPG Quality =  +42abc\r\nJPG Chroma = -x\r\n",
       {{"JpgQuality", "42"}, {"JpgChroma", "0"}}},
      {"float words", "[Adjustment]\r\nImage Gamma = -infinity\r\n", {{"ImageGamma", "-Infinity"}}},
      {"float NaN", "[Adjustment]\r\nImage Gamma = nan\r\n", {{"ImageGamma", "NaN"}}},
      {"float with a dot", "[Adjustment]\r\nImage Gamma = 2.5\r\n", {{"ImageGamma", "2.500000"}}},
      {"float with a comma stops", "[Adjustment]\r\nImage Gamma = 1,5\r\n", {{"ImageGamma", "1.000000"}}},
      {"missing formats: first of the primary lists", "[Input]\r\n[Output]\r\n",
       {{"InputFormat", "raw"}, {"OutputFormat", "jpg"}}},
      {"formats read", "[Input]\r\nFormat = dng\r\n[Output]\r\nFormat = png\r\n",
       {{"InputFormat", "dng"}, {"OutputFormat", "png"}}},
      {"keys of other formats are read", "[Output]\r\nPNG Compression = 3\r\n[Input]\r\nGIF Frame Loading = 2\r\n",
       {{"PngCompression", "3"}, {"GifFrameLoading", "2"}}},
      {"group names are not trimmed", "[ Output ]\r\nJPG Quality = 10\r\n", {{"JpgQuality", "95"}}},
      {"empty file", "", {{"JpgQuality", "95"}, {"Cfg", "0"}, {"WindowX", "100"}, {"KeepAspectRatio", "1"}}},
      {"only a BOM", kBom, {{"JpgQuality", "95"}}},
      {"key without a group line end", "[Output]\r\nJPG Quality = 33", {{"JpgQuality", "33"}}},
  };
  for (const LoadCase& c : cases) {
    // Each case gets a new record, so a field that its bytes do not mention shows the missing-key
    // default.
    const Settings s = LoadBytes(c.bytes);
    for (const auto& [field, expected] : c.fields) {
      const FieldRow* row = FindField(field);
      // Has to end the test, since the next line dereferences the row; a misspelled field name
      // would otherwise crash here.
      ASSERT_NE(row, nullptr) << field;
      // Comparing as text lets one table cover all field types; a float shows six decimals, so 2.5
      // is expected as 2.500000.
      EXPECT_EQ(FieldText(s, *row), expected) << c.what << ": " << field;
    }
  }
}

// A missing time key gets the time of the load, which must lie between the two clock readings. A
// key that is present wins over the clock, as 12345 shows.
TEST_F(ConfigFileTest, MissingKeyNowDefault) {
  const int32_t before = LocalNow();
  const Settings s = LoadBytes("[General]\r\n");
  EXPECT_GE(s.UpdateDate, before);
  EXPECT_LE(s.UpdateDate, LocalNow());
  EXPECT_GE(s.CustomTimestamp, before);
  const Settings t = LoadBytes("[General]\r\nUpdate Date = 12345\r\n");
  EXPECT_EQ(t.UpdateDate, 12345);
}

TEST_F(ConfigFileTest, MissingFileGivesWindowDefaults) {
  Settings s;
  // Values set beforehand show what a load without a file does to the record: JpgQuality goes from
  // 3 back to 95, while ConfigPath survives the reset.
  s.JpgQuality = 3;
  s.ConfigPath = "kept";
  LoadSettings(s, folder_ / "no-such.ini");
  EXPECT_EQ(s.JpgQuality, 95);
  EXPECT_EQ(s.KeepAspectRatio, 1);
  EXPECT_EQ(s.WindowX, 705);  // ResetSettings: the centred position
  EXPECT_EQ(s.Cfg, 19);
  EXPECT_EQ(s.ConfigPath, "kept");
  // A folder is not a readable file.
  Settings t;
  LoadSettings(t, folder_.path());
  // 705 tells the two sets of defaults apart: a file that was read but has no X key would give
  // 100.
  EXPECT_EQ(t.WindowX, 705);
  Settings u;
  // An empty path counts as a missing file and gives the same defaults.
  LoadSettings(u, "");
  EXPECT_EQ(u.JpgQuality, 95);
}

// The save writes blanks as they are and the load cuts them at both ends, so they do not survive a
// round trip. Blanks inside the value stay, like the one before .%ext%.
TEST_F(ConfigFileTest, TextLosesTrailingBlanksAfterSaveAndLoad) {
  const std::string path = folder_ / "config.ini";
  Settings s = Defaults();
  s.WatermarkText = "  (c) me \t  ";
  s.FilenameMask = "%filename% .%ext% ";
  ASSERT_TRUE(SaveSettings(s, path));
  EXPECT_NE(ReadBytes(path).find("\r\nText =   (c) me \t  \r\n"), std::string::npos);  // written as it is
  Settings t;
  LoadSettings(t, path);
  EXPECT_EQ(t.WatermarkText, "(c) me");  // leading blanks go with the value rule
  EXPECT_EQ(t.FilenameMask, "%filename% .%ext%");
}

// Every stored field that is written gets a value of its own that is not its default (for a
// new row, one of its range), goes through SaveSettings and LoadSettings, and must come back;
// the fields that are not written come back with their missing-key defaults.
TEST_F(ConfigFileTest, RoundTripOfEveryStoredField) {
  const Settings defaults = Defaults();
  Settings s = defaults;
  int ordinal = 0;
  int smallOrdinal = 0;  // 8-bit fields count on their own: -1, -2, ... (every default is >= 0)
  for (const FieldRow& row : SettingsTable()) {
    if (!row.Stored()) continue;
    ++ordinal;
    std::string text;
    switch (row.type) {
      // Distinct values make a mix-up of two fields visible. They start at -1 and stay in range
      // down to -128, which the check on smallOrdinal further down secures.
      case FieldType::I8: text = std::to_string(-++smallOrdinal); break;
      // Odd ordinals give positive and even ones negative numbers, such as 100003 and -100004.
      // Both need more than 16 bits, so a field cut to a smaller size would not come back.
      case FieldType::I32: text = std::to_string(ordinal % 2 ? 100000 + ordinal : -100000 - ordinal); break;
      // A quarter is exact in binary, so the value passes through the six-decimal text without
      // rounding.
      case FieldType::F32: text = std::to_string(ordinal) + ".25"; break;
      // The text contains an equals sign and a letter outside ASCII, so the load must split the
      // line at its first equals sign and read the file as UTF-8. It has no blank at either end,
      // as the load would cut that.
      case FieldType::TXT: text = std::string("v") + row.name + " \xC3\xBC=" + std::to_string(ordinal); break;
    }
    // Strict rows take only values from their range, so the number chosen above is replaced by the
    // highest one, or by the lowest when the highest is already the default.
    if (IsStrict(row) && row.type != FieldType::TXT) {
      const int32_t highest = HighestValue(row);
      text = std::to_string(std::to_string(highest) == row.deflt ? LowestValue(row) : highest);
    }
    SetFieldFromText(s, row, text);
    // A value equal to the default would prove nothing: a field lost on the way would come back
    // looking right.
    ASSERT_NE(FieldText(s, row), FieldText(defaults, row)) << row.name;
  }
  // With 0 here the window keys would be missing from the file, and the Geometry rows, counted as
  // written below, would come back as missing-key defaults.
  ASSERT_NE(s.SaveWindowPosition, 0);  // so the geometry is written
  const std::string path = folder_ / "config.ini";
  ASSERT_TRUE(SaveSettings(s, path));
  Settings loaded;
  LoadSettings(loaded, path);

  auto inList = [](const std::vector<std::string>& list, const char* f) {
    for (const auto& e : list)
      if (e == f) return true;
    return false;
  };
  int roundTripped = 0;
  for (const FieldRow& row : SettingsTable()) {
    if (!row.Stored()) continue;
    bool written = row.persist == Persist::Saved || row.persist == Persist::Geometry;
    // Rows tied to a format are written only when that format is in the primary list of their
    // side, input or output. The others can be read from a file, as PNG Compression is in
    // LoadCases, but a save leaves them out.
    if (*row.format) {
      const bool input = std::string_view(row.group) == "Input";
      written = written && inList(input ? PrimaryInputExtensions() : PrimaryOutputExtensions(), row.format);
    }
    // CFG behaves like this: the save ignores the number in the record, so the row's default comes
    // back and not the value set above.
    if (row.persist == Persist::AlwaysDefault) {
      EXPECT_EQ(FieldText(loaded, row), row.deflt) << row.name;
    } else if (written) {
      EXPECT_EQ(FieldText(loaded, row), FieldText(s, row)) << row.name;
      ++roundTripped;
    } else {
      EXPECT_EQ(FieldText(loaded, row), FieldText(defaults, row)) << row.name;
    }
  }
  ASSERT_LT(smallOrdinal, 128);
  // The stored keys, CFG aside: 4 + 5 + 2 + 6 + 5 + 14 + 10 + 10 + 34 + 6 + 2 + 1, and 8 extensions.
  EXPECT_EQ(roundTripped, 107);
}

// Each way to fail must return false and leave the old file and the folder as they were. The list
// of names at the end covers all the attempts together, so a temporary file left by one of them
// shows up there.
TEST_F(ConfigFileTest, FailedSaveKeepsTheOldFile) {
  const std::string path = folder_ / "config.ini";
  ASSERT_TRUE(WriteBytes(path, "old content"));
  Settings s = Defaults();

  // The folder is missing.
  EXPECT_FALSE(SaveSettings(s, folder_ / "missing/config.ini"));
  EXPECT_FALSE(SaveSettings(s, ""));

  // The target is a folder that cannot be replaced: nothing changes, no temporary file stays.
  const std::string busy = folder_ / "busy";
  ASSERT_EQ(::mkdir(busy.c_str(), 0700), 0);
  // The file inside matters: a rename cannot replace a folder that is not empty.
  ASSERT_TRUE(WriteBytes(busy + "/inner", "x"));
  EXPECT_FALSE(SaveSettings(s, busy));
  EXPECT_EQ(ReadBytes(busy + "/inner"), "x");

  // A read-only folder (root may write anyway, so only checked for other users; the full disk
  // below checks the same for everyone).
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0500), 0);
    EXPECT_FALSE(SaveSettings(s, path));
    // Write permission has to come back before the next steps, which save into this folder again.
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0700), 0);
  }
  EXPECT_EQ(ReadBytes(path), "old content");

  // A disk that fills up while writing: the file size limit stops the write after 100 bytes.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going over the size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that SaveSettings can report. It must be set before the
  // limit takes effect.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Lowers only the soft limit. The hard limit stays, so the old value can be set again without
  // special rights.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later, because the limit holds for the whole process and would
  // also hit files gtest writes. The limit is lifted first and the signal handler restored after
  // it.
  const bool saved = SaveSettings(s, path);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(path), "old content");

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"busy", "config.ini"}));
}

TEST_F(ConfigFileTest, SaveReplacesTheFileAndKeepsItsPermissions) {
  const std::string path = folder_ / "config.ini";
  ASSERT_TRUE(WriteBytes(path, "old content that is longer than nothing"));
  // The save puts a new file in the place of the old one, so the mode does not carry over by
  // itself. 0640 gives SaveSettings something specific to copy.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(SaveSettings(Defaults(), path));
  EXPECT_EQ(ReadBytes(path), kDefaultConfig);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds and leaves the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path())) ++files;
  EXPECT_EQ(files, 1);  // the temporary file was renamed, not left behind
}

// Environment changes are undone at the end of each case.
class EnvGuard {
 public:
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  void Set(const char* value) {
    // Null removes the variable, while an empty string sets it to nothing; the location test needs
    // both states.
    if (value) ::setenv(name_, value, 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the tests pass string literals.
  const char* name_;
  // Empty means that the variable was not set at all, so the destructor removes it and does not
  // leave it as an empty string.
  std::optional<std::string> old_;
};

// XDG_CONFIG_HOME counts only if it is an absolute path once the blanks around it are cut. Unset,
// empty or relative, it gives way to .config below HOME. A closing slash in either variable must
// not be doubled.
TEST_F(ConfigFileTest, ConfigFolderLocation) {
  EnvGuard xdg("XDG_CONFIG_HOME");
  EnvGuard home("HOME");
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/x/conf", "/home/u", "/x/conf/Quandrel/velinx/"},
      {"/x/conf/", "/home/u", "/x/conf/Quandrel/velinx/"},
      {"  /x/conf  ", "/home/u", "/x/conf/Quandrel/velinx/"},
      {nullptr, "/home/u", "/home/u/.config/Quandrel/velinx/"},
      {"", "/home/u/", "/home/u/.config/Quandrel/velinx/"},
      {"relative/conf", "/home/u", "/home/u/.config/Quandrel/velinx/"},
  };
  for (const Case& c : cases) {
    xdg.Set(c.xdg);
    home.Set(c.home);
    EXPECT_EQ(ConfigFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST_F(ConfigFileTest, EnsureConfigFolderCreatesTheFolders) {
  EnvGuard xdg("XDG_CONFIG_HOME");
  const std::string base = folder_ / "conf";  // missing too
  xdg.Set(base.c_str());
  const std::string folder = EnsureConfigFolder();
  EXPECT_EQ(folder, base + "/Quandrel/velinx/");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // Folders that already exist are no error, so the function can be called before every save.
  EXPECT_EQ(EnsureConfigFolder(), folder);  // a second call finds them
  // A failure is not reported: the folder name comes back all the same.
  const std::string blocked = folder_ / "file";
  // A regular file stands where a folder is needed, so nothing can be created below it. The
  // failure shows only in the save that follows.
  ASSERT_TRUE(WriteBytes(blocked, "x"));
  xdg.Set(blocked.c_str());
  EXPECT_EQ(EnsureConfigFolder(), blocked + "/Quandrel/velinx/");
  EXPECT_FALSE(SaveSettings(Defaults(), EnsureConfigFolder() + "config.ini"));
}

// A value of a new row that the row does not take (config.ini edited by hand) gives the row's
// default; values inside the range are kept. The specified rows keep reading like atoi.
TEST_F(ConfigFileTest, NewRowsTakeOnlyTheirValues) {
  const Settings defaults = Defaults();
  int checked = 0;
  for (const FieldRow& row : SettingsTable()) {
    if (!IsStrict(row) || row.type == FieldType::TXT || !row.Stored()) continue;
    const std::string lo = std::to_string(LowestValue(row)), hi = std::to_string(HighestValue(row));
    // Computed in 64 bits, so that one below the lowest or one above the highest value cannot
    // overflow for a row that uses the full 32-bit range.
    const std::string below = std::to_string(int64_t{LowestValue(row)} - 1);
    const std::string above = std::to_string(int64_t{HighestValue(row)} + 1);
    // The last two separate strict reading from atoi, which would stop at the x or the dot and
    // accept the digits before it. Here the whole text has to be a number in range.
    for (const std::string& bad : {below, above, std::string("abc"), std::string(""), hi + "x", std::string("1.0")}) {
      // The group is fixed, so this relies on all checked rows belonging to [Extensions]. A row
      // elsewhere would not be found, and the loop over good values would fail for it.
      const Settings s = LoadBytes("[Extensions]\r\n" + std::string(row.key) + " = " + bad + "\r\n");
      EXPECT_EQ(FieldText(s, row), FieldText(defaults, row)) << row.key << " = " << bad;
    }
    for (const std::string& good : {lo, hi}) {
      // The blanks at the end are cut before the strict check, so they do not make a good value
      // bad.
      const Settings s = LoadBytes("[Extensions]\r\n" + std::string(row.key) + " = " + good + "  \r\n");
      EXPECT_EQ(FieldText(s, row), good) << row.key << " = " << good;
    }
    ++checked;
  }
  // Keeps the test from passing without having checked anything if the row filter stops matching.
  EXPECT_GE(checked, 6);
  // Rows that are not strict take the digits at the start, 80 from 80x, and get no range check, so
  // 7 is stored as it is.
  const Settings old = LoadBytes("[Output]\r\nJPG Quality = 80x\r\n[Transform]\r\nImage Rotation Type = 7\r\n");
  EXPECT_EQ(old.JpgQuality, 80);
  EXPECT_EQ(old.ImageRotationType, 7);
}

}  // namespace
}  // namespace rv
