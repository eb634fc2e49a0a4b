// A conversion's start without a display: StartConversion's checks in their order,
// ShortenMiddle and the progress window's texts.
#include "shell/core/conversion_start.h"

#include <gtest/gtest.h>

#include <functional>

#include "formats/format_tables.h"
#include "formats/product.h"
#include "support/bmp_fixture.h"
#include "support/files.h"
#include "text/language_table.h"

namespace rv::shell {
namespace {

// Each test runs PrepareConversion on real files in a scratch folder, so the checks of size and
// existence see an actual disk. The job, the file list and the settings stay in members, where a
// test can read what a start filled in and whether it touched the history.
class PrepareConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguageTable();
    FillInputFormatTable();
    FillOutputFormatTable();
    RebuildInputExtensions();
    ResetSettings(s_, false);
    // One known entry lets both outcomes show: a stopped start must leave exactly this text, and
    // one that goes ahead puts its folder in front of it.
    s_.RecentOutFolders = "/earlier/";
    // The content is no real picture, yet starts with it go ahead: the input is judged by its
    // extension and size here, not by decoding it.
    raw_ = dir_ / "photo.cr2";
    test::WriteTextFile(raw_, "raw bytes");
  }

  // Without a loader of its own a test gets one that reports success, so its result doesn't depend
  // on the fonts of the machine. The 0 picks the first output format, which is jpg.
  ConversionStart Run(const std::string& input, const std::string& folder, FontLoader font = {}) {
    if (!font) font = [](const Settings&) { return true; };
    return PrepareConversion(input, folder, 0, s_, job_, files_, font);
  }

  // Checks a refused start as a whole: the status key, the message with the value it quotes, and
  // the untouched history. Keys are compared rather than shown texts, so a new wording doesn't
  // break these cases.
  void ExpectStop(const ConversionStart& r, const char* statusKey, const char* messageKey, const std::string& value) {
    EXPECT_FALSE(r.go);
    EXPECT_EQ(r.status.key, statusKey);
    EXPECT_EQ(r.message.group, "Msg");
    EXPECT_EQ(r.message.key, messageKey);
    EXPECT_EQ(r.message.value, value);
    EXPECT_EQ(s_.RecentOutFolders, "/earlier/");  // a failed check leaves the history alone
  }

  Settings s_;
  ConversionJob job_;
  InputFileList files_;
  test::ScratchDir dir_;
  std::string raw_;
};

// Both fields are trimmed before any check, and it's the trimmed text that reaches the job, the
// file list and the history.
TEST_F(PrepareConversionTest, BlanksAroundAValidPathConvertThatPath) {
  const ConversionStart r = Run("  " + raw_ + "  ", " " + dir_.path() + " ");
  EXPECT_TRUE(r.go);
  EXPECT_EQ(r.status.group, "General");
  EXPECT_EQ(r.status.key, "Converting");
  EXPECT_EQ(r.status.Text(), "Converting...");
  EXPECT_EQ(job_.InputFile, raw_);
  // This one asserts, because the next lines read the first entry, and an empty list has none.
  ASSERT_EQ(files_.size(), 1u);
  EXPECT_EQ(files_.begin()->first, raw_);
  EXPECT_EQ(files_.begin()->second.SubFolder, "");
  EXPECT_EQ(job_.OutputFolder, dir_.path());
  EXPECT_EQ(job_.OutputExtension, "jpg");
  EXPECT_NE(job_.OutputFif, 0);  // PrepareOutputFormat ran
  EXPECT_TRUE(r.refreshFolderList);
  // The history is one string with tabs between the folders, the latest first.
  EXPECT_EQ(s_.RecentOutFolders, dir_.path() + "\t/earlier/");
}

// Only a file that is there with size zero is refused for its size; a path with nothing behind it
// passes this stage. The capital NEF also shows that the letter case of the extension doesn't
// matter.
TEST_F(PrepareConversionTest, AMissingFileWithAKnownExtensionPasses) {
  EXPECT_TRUE(Run(dir_ / "not-there.NEF", dir_.path()).go);
  EXPECT_EQ(files_.size(), 1u);
}

TEST_F(PrepareConversionTest, AFolderWithoutTrailingSlashIsAcceptedAndStoredWithIt) {
  // The scratch path ends in a slash, so cutting one character gives the other spelling of the
  // same folder, here both in the history and in the field.
  s_.RecentOutFolders = dir_.path().substr(0, dir_.path().size() - 1);  // stored without "/"
  const ConversionStart r = Run(raw_, s_.RecentOutFolders);
  EXPECT_TRUE(r.go);
  EXPECT_EQ(job_.OutputFolder, dir_.path());
  // Were the two spellings compared letter by letter, the history would now hold the folder twice,
  // with and without its slash.
  EXPECT_EQ(s_.RecentOutFolders, dir_.path());  // one folder, one entry
}

// Every fault of the input gives the same message, and the input is judged before the folder: with
// both fields empty it's the input that is reported. A folder that can't be used is quoted in the
// message with its slash added, even when it's really a file.
TEST_F(PrepareConversionTest, ChecksInTheirOrder) {
  const std::string empty = dir_ / "empty.cr2";
  test::WriteTextFile(empty, "");
  const std::string wrong = dir_ / "photo.txt";
  test::WriteTextFile(wrong, "text");
  struct Case {
    const char* name;
    std::string input, folder;
    const char* message;
    std::string value;
  };
  const Case cases[] = {
      {"EmptyField", "", dir_.path(), "Empty input files", ""},
      {"OnlyBlanks", "   ", dir_.path(), "Empty input files", ""},
      {"ZeroSizeFile", empty, dir_.path(), "Empty input files", ""},
      {"NotAnInputExtension", wrong, dir_.path(), "Empty input files", ""},
      {"NoExtension", dir_ / "photo", dir_.path(), "Empty input files", ""},
      {"InputCheckedBeforeFolder", "", "", "Empty input files", ""},
      {"EmptyFolder", raw_, "", "Empty output folder", ""},
      {"BlankFolder", raw_, "   ", "Empty output folder", ""},
      {"MissingFolder", raw_, dir_ / "missing", "Invalid output folder", dir_ / "missing/"},
      {"FolderIsAFile", raw_, raw_, "Invalid output folder", raw_ + "/"},
  };
  // The settings aren't reset between the cases, so the history check in ExpectStop also covers
  // all the refusals before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectStop(Run(c.input, c.folder), "Conversion is not complete", c.message, c.value);
  }
}

// The checks of the processing settings: resize values, then the watermark (whose failures
// leave the status at "Preparing"). Each case starts from the fixture's settings.
TEST_F(PrepareConversionTest, ResizeAndWatermarkValuesAreChecked) {
  const std::string missing = dir_ / "missing.png";
  const std::string empty = dir_ / "empty.png";
  test::WriteTextFile(empty, "");
  const std::string junk = dir_ / "junk.png";
  test::WriteTextFile(junk, "not a picture");
  const std::string junkText = "Unable to load selected file as a watermark image: " + junk;
  const std::string picture = dir_ / "logo.bmp";
  test::WriteFileBytes(picture, test::BmpV5(4, 4));
  // These two stand in for the font loader, so a case chooses whether the font loads instead of
  // relying on what is installed.
  const auto loads = [](const Settings&) { return true; };
  const auto fails = [](const Settings&) { return false; };
  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    FontLoader font;
    const char* status;  // "": the start goes ahead
    const char* message;
    std::string value;
    const char* statusText = "";   // checked when not ""
    const char* messageText = "";  // checked when not ""
    bool fontLoaded = false;       // for a start that goes ahead
  };
  // ZeroWidth has both sizes at 0 and still reports the width, so the width is checked first. With
  // DoImageResize at 0 the same zero width passes. DoWatermark 1 needs the font and 2 needs the
  // image file, which must be named, present, not empty and readable as a picture, as the 4 x 4
  // bitmap is.
  const Case cases[] = {
      {"ZeroWidth", [](Settings& s) { s.DoImageResize = 1; s.ImageWidth = 0; s.ImageHeight = 0; }, loads,
       "Conversion is not complete", "Invalid width", ""},
      {"ZeroHeight", [](Settings& s) { s.DoImageResize = 1; s.ImageWidth = 10; s.ImageHeight = 0; }, loads,
       "Conversion is not complete", "Invalid height", "", "Conversion stopped", "Invalid resize height value!"},
      {"BothSizes", [](Settings& s) { s.DoImageResize = 1; s.ImageWidth = 10; s.ImageHeight = 5; }, loads, "", "", ""},
      {"SizesUnusedWithoutResize", [](Settings& s) { s.DoImageResize = 0; s.ImageWidth = 0; s.ImageHeight = 5; },
       loads, "", "", ""},
      {"FontNotLoaded", [](Settings& s) { s.DoWatermark = 1; s.Font = "No Such Font"; }, fails, "Preparing",
       "Invalid watermark font", "No Such Font", "Preparing...",
       "Unable to load selected font for a watermark: No Such Font"},
      {"FontLoaded", [](Settings& s) { s.DoWatermark = 1; s.Font = "No Such Font"; }, loads, "", "", "", "", "",
       true},
      {"NoWatermarkImage", [](Settings& s) { s.DoWatermark = 2; s.WatermarkImage = ""; }, loads, "Preparing",
       "Empty watermark image", ""},
      {"MissingWatermarkImage", [&](Settings& s) { s.DoWatermark = 2; s.WatermarkImage = missing; }, loads,
       "Preparing", "Invalid watermark image", missing},
      {"EmptyWatermarkImage", [&](Settings& s) { s.DoWatermark = 2; s.WatermarkImage = empty; }, loads, "Preparing",
       "Invalid watermark image", empty},
      // A file no loader reads as a picture stops the start too.
      {"UnreadableWatermarkImage", [&](Settings& s) { s.DoWatermark = 2; s.WatermarkImage = junk; }, loads,
       "Preparing", "Invalid watermark image", junk, "Preparing...",
       junkText.c_str()},
      {"ReadableWatermarkImage", [&](Settings& s) { s.DoWatermark = 2; s.WatermarkImage = picture; }, loads, "", "",
       ""},
  };
  // Each case must begin from this copy. BothSizes, for one, goes ahead and adds its folder to the
  // history, and the next refused case would then fail the history check in ExpectStop.
  const Settings start = s_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s_ = start;
    c.change(s_);
    const ConversionStart r = Run(raw_, dir_.path(), c.font);
    if (!*c.status) {
      EXPECT_TRUE(r.go);
      // The flag is set only where the text watermark asked for a font. BothSizes also passes a
      // loader that would succeed, but expects false.
      EXPECT_EQ(r.fontLoaded, c.fontLoaded);
      continue;
    }
    ExpectStop(r, c.status, c.message, c.value);
    if (*c.statusText) EXPECT_EQ(r.status.Text(), c.statusText);
    if (*c.messageText) EXPECT_EQ(r.message.Text(), c.messageText);
  }
}

// No loader is passed here, so the default one runs. Its answer depends on the machine: where
// fontconfig offers a substitute the start goes ahead, and the test ends it with FinishConversion
// and skips instead of failing.
TEST_F(PrepareConversionTest, TheRealFontLoaderRejectsAMissingFace) {
  s_.DoWatermark = 1;
  s_.Font = "Surely Not An Installed Face 4711";
  const ConversionStart r = PrepareConversion(raw_, dir_.path(), 0, s_, job_, files_);
  if (r.go) {
    FinishConversion(r, s_);
    GTEST_SKIP() << "fontconfig substitutes missing faces on this machine";
  }
  EXPECT_EQ(r.message.key, "Invalid watermark font");
}

// The index 7 must neither stop the start nor leave the job without a format; it gives jpg, as
// index 0 does.
TEST_F(PrepareConversionTest, AFormatDataOutsideTheListStandsForTheFirst) {
  EXPECT_TRUE(PrepareConversion(raw_, dir_.path(), 7, s_, job_, files_, [](const Settings&) { return true; }).go);
  EXPECT_EQ(job_.OutputExtension, "jpg");
}

// Each end keeps (maxChars - 3) / 2 characters, rounded down, so an even limit leaves one place
// unused: 10 gives 3 + 3 + 3 = 9. Limits of 3 and less give the bare dots, even where those are
// longer than the limit. The last case has six two-byte letters and keeps one whole letter at each
// end.
TEST(ShortenMiddle, KeepsEqualEndsAroundThreeDots) {
  struct Case {
    std::string text;
    int maxChars;
    std::string expected;
  };
  const Case cases[] = {
      {"", 5, ""},
      {"abc", 5, "abc"},
      {"abcde", 5, "abcde"},
      {"abcdef", 5, "a...f"},
      {"abcdefghij", 9, "abc...hij"},
      {"abcdefghij", 8, "ab...ij"},  // (8 - 3) / 2 = 2
      {"abcdefghijk", 10, "abc...ijk"},
      {"abcdef", 3, "..."},
      {"abcdef", 0, "..."},
      {"/home/user/Pictures/2024/holiday/IMG_5952.CR2", 20, "/home/us...5952.CR2"},
      {"\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9\xc3\xa8", 5, "\xc3\xa4...\xc3\xa8"},  // code points
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenMiddle(c.text, c.maxChars), c.expected) << c.text << " " << c.maxChars;
}

// Shortened by measured width: 7 pixels a character, "W" 15, in a 280-pixel line.
TEST(ProgressTexts, FileLineFitsItsMeasuredWidth) {
  // The widths differ by letter, so a limit on the number of characters alone couldn't give the
  // expected lines.
  const TextMeasure measure = [](const std::string& text) {
    int width = 0;
    for (char c : text) width += c == 'W' ? 15 : 7;
    return width;
  };
  struct Case {
    std::string file;
    int maxWidth;
    std::string expected;
  };
  // Forty x are exactly 280 pixels and stay whole. Forty-one are 287, and 18 + 3 + 18 characters
  // make 273, while 19 at each end would be 287 again. The path case keeps 11 characters at each
  // end: 141 + 21 + 117 = 279.
  const Case cases[] = {
      {std::string(40, 'x'), 280, std::string(40, 'x')},
      {std::string(41, 'x'), 280, std::string(18, 'x') + "..." + std::string(18, 'x')},
      {std::string(300, 'W'), 280, std::string(8, 'W') + "..." + std::string(8, 'W')},  // 261 pixels; 9 + 9 is 291
      {"/a/" + std::string(60, 'W') + "/b.cr2", 280, "/a/WWWWWWWW...WWWWW/b.cr2"},  // 279 pixels
      {std::string(50, 'x'), 10, "..."},  // nothing fits: the dots alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string line = ProgressFileLine(c.file, c.maxWidth, measure);
    EXPECT_EQ(line, c.expected);
    // The dots alone take 21 pixels and may be wider than the limit, as with 10, so they are left
    // out of this check.
    if (line != "...") EXPECT_LE(measure(line), c.maxWidth);
  }
}

TEST(ProgressTexts, TitlesAndLines) {
  // The words below come from the language table, and this test has no fixture that would load it.
  LoadLanguageTable();
  EXPECT_EQ(ProgressTitle(1, 1), "Converting (1/1)");
  EXPECT_EQ(ProgressTitle(2, 7), "Converting (2/7)");
  // The flag says whether the user stopped the run, and the third argument is the number of
  // converted files that the line reports.
  const ProgressEnd done = ProgressEndTexts(false, 1, 1, 1);
  EXPECT_EQ(done.status, "Conversion complete");
  EXPECT_EQ(done.title, "Conversion complete (1/1)");
  EXPECT_EQ(done.line, "Files converted: 1 of 1");
  EXPECT_TRUE(done.fullBar);
  // A file kept on purpose (its output exists) is no failure.
  const ProgressEnd none = ProgressEndTexts(false, 1, 0, 1);
  EXPECT_EQ(none.line, "Files converted: 0 of 1");
  // Zero converted files alone don't make a failure; it takes the name of a failed file, as in the
  // next call.
  EXPECT_EQ(none.failure, "");
  // A file that failed ends the run as stopped, with the reason.
  const ProgressEnd failed = ProgressEndTexts(false, 1, 0, 1, "/photos/a.cr2", "the file is cut short");
  EXPECT_EQ(failed.title, "Conversion stopped (1/1)");
  EXPECT_EQ(failed.line, "Files converted: 0 of 1");
  // The failure names the file without its folder.
  EXPECT_EQ(failed.failure, "a.cr2 failed: the file is cut short");
  EXPECT_EQ(failed.status, "Conversion stopped: a.cr2 failed: the file is cut short");
  EXPECT_FALSE(failed.fullBar);
  // An empty reason is replaced by a general one, so the text never ends at the colon.
  EXPECT_EQ(ProgressEndTexts(false, 1, 0, 1, "/photos/b.nef", "").failure, "b.nef failed: not converted");
  // Stopped by the user after a failure: the stop is what the title says.
  const ProgressEnd both = ProgressEndTexts(true, 1, 0, 1, "/photos/a.cr2", "the file is cut short");
  EXPECT_EQ(both.status, "Conversion stopped");
  // The reason isn't lost when the user stops the run: it leaves the status but is still handed
  // over here.
  EXPECT_EQ(both.failure, "a.cr2 failed: the file is cut short");
  const ProgressEnd stopped = ProgressEndTexts(true, 1, 1, 1);
  EXPECT_EQ(stopped.status, "Conversion stopped");
  EXPECT_EQ(stopped.title, "Conversion stopped (1/1)");
  // After a stop by the user the line gives no count, although one file was converted.
  EXPECT_EQ(stopped.line, "Conversion stopped");
  EXPECT_FALSE(stopped.fullBar);
}

}  // namespace
}  // namespace rv::shell
