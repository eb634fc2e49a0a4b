// Watermark text, output path, base name and relative sub-folders.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "naming/filename_mask.h"
#include "naming/example_names.h"

namespace rv {
namespace {

using test::ExampleNames;

// Checks the strings built around a file name: the watermark text, the full output path, the name
// without its extension and the sub-folder of an input below the input folder. Watermark and file
// name draw on the same placeholder values but follow different rules. The watermark keeps the
// case of its literal text and picks its placeholders from the text as typed, while the mask is
// lower-cased and tested again as it changes. Each test starts from reset settings or calls the
// helper directly.
Settings WithWatermark(std::string_view text) {
  Settings s;
  ResetSettings(s, true);
  s.WatermarkText = std::string(text);
  return s;
}

std::string Today(const char* format) {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, format, &local);
  return buffer;
}

struct TextCase {
  const char* inputFile;
  const char* text;
  const char* expected;
};

// In the last case the typed text holds %N%, so %n% is replaced after the name went in: a%n%b/%N%
// becomes a00001b/00001. In the case before it the typed text has no %n%, so the inserted one
// survives. A single percent sign, as in "50% of", does not disturb the placeholder after it.
TEST(WatermarkText, Cases) {
  const TextCase cases[] = {
      {"/in/IMG_0042.CR2", "100% mine", "100% mine"},  // one "%": untouched
      {"/in/IMG_0042.CR2", "%n", "%n"},
      {"/in/IMG_0042.CR2", "", ""},
      {"/in/IMG_0042.CR2", "(c) Quandrel", "(c) Quandrel"},
      {"/in/IMG_0042.CR2", "%FILENAME% by Me", "IMG_0042 by Me"},  // literal case kept
      {"/in/IMG_0042.CR2", "File %Filename[L]% (%Width% x %HEIGHT%)", "File img_0042 (640 x 480)"},
      {"/in/IMG_0042.CR2", "50% of %bpp% bits", "50% of 24 bits"},
      {"/in/IMG_0042.CR2", "%foo% and %Bar%", "%foo% and %Bar%"},
      {"/in/IMG_0042.CR2", "No %N%umber %RND%", "No 00001umber 00042"},
      // The probe is the text as typed: values inserted later are not looked at ...
      {"/in/a%n%b.CR2", "%filename% %x%", "a%n%b %x%"},
      // ... but a replacement acts on the whole current text.
      {"/in/a%n%b.CR2", "%filename%/%N%", "a00001b/00001"},
  };
  for (const TextCase& c : cases) {
    PlaceholderValues names = ExampleNames();
    names.InputFile = c.inputFile;
    EXPECT_EQ(ExpandWatermarkText(WithWatermark(c.text), names), c.expected) << c.text;
  }
}

TEST(WatermarkText, DateFilledInLiteralCaseKept) {
  const PlaceholderValues names = ExampleNames();
  const std::string before = "Shot on " + Today("%d.%m.%Y");
  // Has to stay between the two Today calls, so that a change of day during the test still matches
  // one of them.
  const std::string got = ExpandWatermarkText(WithWatermark("Shot on %DD%.%MM%.%YYYY%"), names);
  const std::string after = "Shot on " + Today("%d.%m.%Y");
  EXPECT_TRUE(got == before || got == after) << got;
}

TEST(WatermarkText, FilenameMaskDiffersOnInsertedPlaceholders) {
  // Same input, same pattern: the file name re-tests its current text, the watermark not.
  PlaceholderValues names = ExampleNames();
  names.InputFile = "/in/a%n%b.CR2";
  Settings s = WithWatermark("%filename%");
  s.FilenameMask = "%filename%";
  // The typed text %filename% has no %n%, so the inserted one stays. The mask run finds %n% in
  // a%n%b and puts 00001 there.
  EXPECT_EQ(ExpandWatermarkText(s, names), "a%n%b");
  EXPECT_EQ(ExpandFilenameMask(s, names), "a00001b");
}

struct PathCase {
  int8_t keepSubfolders;
  const char* subFolder;
  const char* mask;
  const char* expected;
};

// The pieces are joined as they are, /out/ + sub/dir/ + IMG_0042.jpg, so the folder arguments
// bring their own closing slash.
TEST(BuildOutputPath, FolderSubFolderAndName) {
  const PathCase cases[] = {
      {1, "sub/dir/", "%filename%.%ext%", "/out/sub/dir/IMG_0042.jpg"},
      {0, "sub/dir/", "%filename%.%ext%", "/out/IMG_0042.jpg"},
      {1, "", "%filename%.%ext%", "/out/IMG_0042.jpg"},
      {0, "", "%filename%.%ext%", "/out/IMG_0042.jpg"},
      {1, "sub/", "%FILENAME%-%N%.%EXT%", "/out/sub/IMG_0042-00001.jpg"},
      {1, "sub/", "x/%filename%", "/out/sub/x/IMG_0042"},  // nothing is tested or replaced
      {2, "sub/", "", "/out/sub/IMG_0042.jpg"},            // any non-zero value keeps them
  };
  for (const PathCase& c : cases) {
    Settings s;
    ResetSettings(s, true);
    s.KeepSubfolders = c.keepSubfolders;
    s.FilenameMask = c.mask;
    // Converted to int because a stream prints an int8_t as a character, which for 1 would be a
    // control code.
    EXPECT_EQ(BuildOutputPath(s, "/out/", c.subFolder, ExampleNames()), c.expected) << int(c.keepSubfolders) << " " << c.subFolder;
  }
}

TEST(BuildOutputPath, DefaultKeepsSubfolders) {
  Settings s;
  ResetSettings(s, true);
  EXPECT_EQ(s.KeepSubfolders, 1);
  EXPECT_EQ(BuildOutputPath(s, "/data/out/", "2024/", ExampleNames()), "/data/out/2024/IMG_0042.jpg");
}

struct StripCase {
  const char* name;
  const char* expected;
};

// The cut is at the last dot wherever it stands: a.b.c keeps a.b, and .hidden leaves nothing.
TEST(StripExtension, Cases) {
  const StripCase cases[] = {
      {"IMG_0042.CR2", "IMG_0042"}, {"a.b.c", "a.b"}, {"noext", "noext"}, {"", ""},
      {".hidden", ""},              {"trailing.", "trailing"},
  };
  for (const StripCase& c : cases) EXPECT_EQ(StripExtension(c.name), c.expected) << c.name;
}

struct SubFolderCase {
  const char* file;
  const char* inputFolder;
  const char* expected;
};

// The folder part of the file has the input folder's text taken out. /data/in/sub/ without /in/
// leaves /data and sub/, joined to /datasub/. When the input folder's text does not occur in the
// folder part, the result is empty. That also covers an input folder equal to the file, since /in/
// does not contain /in/a.cr2.
TEST(RelativeSubFolder, Cases) {
  const SubFolderCase cases[] = {
      {"", "/in/", ""},
      {"/in/a.cr2", "", ""},
      {"/in/sub/a.cr2", "/in/", "sub/"},
      {"/in/sub/deeper/a.cr2", "/in/", "sub/deeper/"},
      {"/in/a.cr2", "/in/", ""},
      {"/in/a.cr2", "/in/a.cr2", ""},  // command line: the input folder is the file itself
      {"/other/sub/a.cr2", "/in/", ""},
      {"/IN/sub/a.cr2", "/in/", ""},                 // case-sensitive
      {"/data/in/sub/a.cr2", "/in/", "/datasub/"},   // contained anywhere, removed where found
      {"/in/x/in/y/a.cr2", "/in/", "xy/"},           // every occurrence is removed
      {"a.cr2", "/in/", ""},                         // no folder part
      {"/in/sub/a.cr2", "/in", "/sub/"},
  };
  for (const SubFolderCase& c : cases)
    EXPECT_EQ(RelativeSubFolder(c.file, c.inputFolder), c.expected) << c.file << " | " << c.inputFolder;
}

}  // namespace
}  // namespace rv
