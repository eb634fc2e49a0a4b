// Filename mask expansion, the placeholder table and the case mapping.
#include "naming/filename_mask.h"
#include "naming/example_names.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

namespace rv {
namespace {

using test::ExampleNames;

// Pins the text that placeholder masks expand to, from the table of placeholders up to the whole
// file name, together with the case mapping. Expand puts a mask into freshly reset settings and
// passes it to ExpandFilenameMask with values that start from ExampleNames, so a test changes just
// the value it is about. Clock placeholders are compared with strftime output taken around the
// call. The ExpandPlaceholder tests work one level lower, on a single named placeholder, and the
// case mapping tests call the mapping functions directly.
Settings DefaultSettings() {
  Settings s;
  ResetSettings(s, true);
  return s;
}

std::string Expand(std::string_view mask, const PlaceholderValues& names) {
  Settings s = DefaultSettings();
  s.FilenameMask = std::string(mask);
  return ExpandFilenameMask(s, names);
}

// The order is part of the behaviour. InsertedValuesMeetLaterPlaceholders needs %ext%, %width% and
// %n% to come after the %filename% forms, so that one inside an inserted file name still gets its
// turn.
TEST(PlaceholderTable, NineteenEntriesInTableOrder) {
  const char* expected[] = {"%filename%", "%filename[u]%", "%filename[l]%", "%filename[t]%", "%ext%",
                            "%ext[u]%",   "%ext[t]%",      "%yyyy%",        "%mm%",          "%dd%",
                            "%hh%",       "%ii%",          "%ss%",          "%bpp%",         "%width%",
                            "%height%",   "%frame%",       "%rnd%",         "%n%"};
  const auto table = PlaceholderTable();
  // Must stop the test on a mismatch: the loop runs to the table's size, and a longer table would
  // read past the 19 expected strings.
  ASSERT_EQ(table.size(), 19u);
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].text, expected[i]) << i;
    EXPECT_NE(table[i].value, nullptr) << i;
  }
}

// From /in/IMG_0042.CR2 the folder and the old extension drop out. IMG_0042 and jpg go in, and the
// dot is literal text of the mask.
TEST(FilenameMask, DefaultSettingIsFilenameDotExt) {
  EXPECT_EQ(DefaultSettings().FilenameMask, "%filename%.%ext%");
  EXPECT_EQ(ExpandFilenameMask(DefaultSettings(), ExampleNames()), "IMG_0042.jpg");
}

// The expected text holds for ExampleNames as it stands: number 1, random number 42, frame 1, 640
// x 480 at 24 bits.
struct MaskCase {
  const char* mask;
  const char* expected;
};

// The mask is lower-cased before values go in, so literal text loses its capitals while inserted
// values keep theirs. Shot_%filename[l]%.%ext[u]% becomes shot_%filename[l]%.%ext[u]% and then
// shot_img_0042.JPG. The same step lets %FILENAME[U]% match the table's spelling.
TEST(FilenameMask, Examples) {
  const MaskCase cases[] = {
      {"", "IMG_0042.jpg"},
      {"%filename%.%ext%", "IMG_0042.jpg"},
      {"%FILENAME%-%N%.%EXT%", "IMG_0042-00001.jpg"},
      {"Shot_%filename[l]%.%ext[u]%", "shot_img_0042.JPG"},
      {"%filename[t]%.%ext[t]%", "Img_0042.Jpg"},
      {"%filename[u]%.%ext%", "IMG_0042.jpg"},
      {"%FILENAME[U]%", "IMG_0042"},
      {"Photo_%n%", "photo_00001"},
      {"%rnd%", "00042"},
      {"%frame%", "1"},
      {"%filename%", "IMG_0042"},  // no %ext%: no extension
      {"%width%x%height%_%bpp%.%ext%", "640x480_24.jpg"},
      {"%foo%_%filename%", "%foo%_IMG_0042"},  // unknown placeholder stays
      {"%FOO%.%Ext%", "%foo%.jpg"},            // ... lower-cased with the mask
      {"%n%%n%", "0000100001"},
      {"%n%%rnd%%frame%", "00001000421"},
      {"%%n%%", "%00001%"},
      {"%n", "%n"},
      {"NO PLACEHOLDER", "no placeholder"},
      {"%filename%%filename%", "IMG_0042IMG_0042"},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(Expand(c.mask, ExampleNames()), c.expected) << c.mask;
}

// An input other than the example's shows that an empty mask is really expanded. FileNumber 12
// must leave no trace, since neither mask has %n%.
TEST(FilenameMask, EmptyMaskBehavesLikeDefault) {
  PlaceholderValues names = ExampleNames();
  names.InputFile = "/photos/2024/DSC_9.NEF";
  names.FileNumber = 12;
  EXPECT_EQ(Expand("", names), Expand("%filename%.%ext%", names));
  EXPECT_EQ(Expand("", names), "DSC_9.jpg");
}

struct NumberCase {
  int32_t value;
  const char* expected;
};

// Shorter numbers are filled with zeros on the left, and longer ones keep their first five digits.
// From 100000 on the text is therefore no longer unique: 123456 gives 12345.
TEST(FilenameMask, RndAndNAreFiveCharacters) {
  const NumberCase cases[] = {
      {1, "00001"}, {42, "00042"}, {99999, "99999"}, {100000, "10000"}, {123456, "12345"}, {0, "00000"},
  };
  for (const NumberCase& c : cases) {
    PlaceholderValues names = ExampleNames();
    names.RandomNumber = c.value;
    // Both fields get the same value, so one expected string serves %rnd% and %n%.
    names.FileNumber = c.value;
    EXPECT_EQ(Expand("%rnd%", names), c.expected) << c.value;
    EXPECT_EQ(Expand("%n%", names), c.expected) << c.value;
  }
}

// These numbers are neither filled nor cut: 7 stays one digit, and 123456 keeps all six, where %n%
// would give 12345.
TEST(FilenameMask, NumbersWithoutPadding) {
  PlaceholderValues names = ExampleNames();
  names.OutputBpp = 8;
  names.ResultWidth = 7;
  names.ResultHeight = 123456;
  EXPECT_EQ(Expand("%bpp%-%width%-%height%-%frame%", names), "8-7-123456-1");
  names.OutputBpp = 0;  // automatic depth before it is settled
  EXPECT_EQ(Expand("%bpp%", names), "0");
}

struct FileCase {
  const char* inputFile;
  const char* mask;
  const char* expected;
};

// With a%N%b as the name, %filename%_%n% first becomes a%N%b_%n%. The lower-case %n% is found, and
// the replacement, which ignores case, hits both. In the last case the name goes in as A%EXT%B,
// which the case-sensitive test for %ext% does not find.
TEST(FilenameMask, InsertedValuesMeetLaterPlaceholders) {
  const FileCase cases[] = {
      // A later placeholder inside an inserted value is expanded again ...
      {"/in/a%n%b.CR2", "%filename%.%ext%", "a00001b.jpg"},
      {"/in/x%ext%.CR2", "%filename%.%ext%", "xjpg.jpg"},
      {"/in/a%width%.CR2", "%filename[l]%", "a640"},
      // ... but the presence test is case-sensitive on the current text,
      {"/in/a%N%b.CR2", "%filename%.%ext%", "a%N%b.jpg"},
      // ... and while %n% is there, its replacement also hits the inserted upper-case one.
      {"/in/a%N%b.CR2", "%filename%_%n%", "a00001b_00001"},
      // An earlier placeholder is not expanded again.
      {"/in/a%filename%b.CR2", "%filename%", "a%filename%b"},
      {"/in/a%ext%b.CR2", "%filename[u]%", "A%EXT%B"},
  };
  for (const FileCase& c : cases) {
    PlaceholderValues names = ExampleNames();
    names.InputFile = c.inputFile;
    // The mask is printed too, because the same input file appears with two masks.
    EXPECT_EQ(Expand(c.mask, names), c.expected) << c.inputFile << " " << c.mask;
  }
}

// The name runs from after the last slash to the last dot, so dots in folder names do not count.
// An empty input gives an empty name, and the mask's own dot and extension remain.
TEST(FilenameMask, BaseNameOfInputFile) {
  const FileCase cases[] = {
      {"/in/IMG_0042.CR2", "%filename%", "IMG_0042"},
      {"/a.b/c.d/name.with.dots.NEF", "%filename%", "name.with.dots"},
      {"relative.dng", "%filename%", "relative"},
      {"/in/noextension", "%filename%", "noextension"},
      {"", "%filename%.%ext%", ".jpg"},
  };
  for (const FileCase& c : cases) {
    PlaceholderValues names = ExampleNames();
    names.InputFile = c.inputFile;
    EXPECT_EQ(Expand(c.mask, names), c.expected) << c.inputFile;
  }
}

// %ext% inserts the extension unchanged, while the title form also lowers the rest: JpG becomes
// Jpg. With an empty extension the mask's dot stays, and the title form has to cope with having no
// first character.
TEST(FilenameMask, ExtensionAsHeld) {
  PlaceholderValues names = ExampleNames();
  names.OutputExtension = "JpG";
  EXPECT_EQ(Expand("%ext%|%ext[u]%|%ext[t]%", names), "JpG|JPG|Jpg");
  names.OutputExtension = "";
  EXPECT_EQ(Expand("%filename%.%ext%", names), "IMG_0042.");
  EXPECT_EQ(Expand("%ext[t]%", names), "");
}

// Letters outside ASCII are mapped as whole characters, in the inserted name and in the mask's
// literal text alike. The title form keeps the first É and lowers the later A.
TEST(FilenameMask, UnicodeCase) {
  PlaceholderValues names = ExampleNames();
  names.InputFile = "/in/Émile_çA_straße.ORF";
  EXPECT_EQ(Expand("%filename%", names), "Émile_çA_straße");
  EXPECT_EQ(Expand("%filename[l]%", names), "émile_ça_straße");
  EXPECT_EQ(Expand("%filename[u]%", names), "ÉMILE_ÇA_STRAßE");  // simple mapping: ß stays
  EXPECT_EQ(Expand("%filename[t]%", names), "Émile_ça_straße");
  EXPECT_EQ(Expand("ÉTÉ_%n%", names), "été_00001");
}

// Today's value of a strftime format, read before and after the expansion.
template <typename F>
void ExpectToday(const char* format, F expand) {
  // Uses local time like the expansion. In UTC the day or the hour could differ.
  auto now = [&] {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer);
  };
  const std::string before = now();
  // The expansion has to run between the two readings. If the minute changes from 10:59 to 11:00
  // meanwhile, the result still equals one of them.
  const std::string got = expand();
  const std::string after = now();
  EXPECT_TRUE(got == before || got == after) << got << " vs " << before << "/" << after;
}

TEST(FilenameMask, DateAndTimeFromTheLocalClock) {
  const PlaceholderValues names = ExampleNames();
  ExpectToday("%Y-%m-%d", [&] { return Expand("%YYYY%-%MM%-%DD%", names); });
  // In a mask %ii% is the minute and %mm% the month; in strftime %M is the minute and %m the
  // month.
  ExpectToday("%H%M", [&] { return Expand("%hh%%ii%", names); });
  const std::string hms = Expand("%hh%:%ii%:%ss%", names);
  // Guards the indexing below, which goes up to hms[7]. Positions 2 and 5 hold the mask's colons
  // and are left out of the digit check.
  ASSERT_EQ(hms.size(), 8u);
  for (size_t i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(hms[i] >= '0' && hms[i] <= '9') << hms;
}

struct PlaceholderCase {
  const char* text;
  const char* placeholder;
  const char* expected;
};

TEST(ExpandPlaceholder, ReplacesEveryOccurrenceWithoutRegardToCase) {
  const PlaceholderCase cases[] = {
      {"%FILENAME% and %filename% and %FileName%", "%filename%", "IMG_0042 and IMG_0042 and IMG_0042"},
      {"%N%-%n%", "%n%", "00001-00001"},
      {"%Filename[U]%", "%filename[u]%", "IMG_0042"},
      {"nothing", "%n%", "nothing"},
      {"", "%n%", ""},
      {"%n%%", "%n%", "00001%"},
      {"%%n%", "%n%", "%00001"},
      {"%ext%", "%filename%", "%ext%"},  // only the named placeholder
  };
  for (const PlaceholderCase& c : cases)
    EXPECT_EQ(ExpandPlaceholder(c.text, c.placeholder, ExampleNames()), c.expected) << c.text;
}

// Case is ignored in the text but not in the placeholder argument: "%n%" replaces %N%, while "%N%"
// as the argument names no table entry. The text then comes back whole, including other
// placeholders in it.
TEST(ExpandPlaceholder, NotATablePlaceholderChangesNothing) {
  EXPECT_EQ(ExpandPlaceholder("%foo% %n%", "%foo%", ExampleNames()), "%foo% %n%");
  EXPECT_EQ(ExpandPlaceholder("%N%", "%N%", ExampleNames()), "%N%");  // spelled as in the table only
}

struct CaseMapCase {
  const char* text;
  const char* lower;
  const char* upper;
  const char* title;
};

// The title form raises the first character, not the first letter, so 123abc stays as it is.
// Everything after the first character is lowered: éLAN becomes Élan.
TEST(CaseMapping, SimpleUnicodeMapping) {
  const CaseMapCase cases[] = {
      {"", "", "", ""},
      {"IMG_0042", "img_0042", "IMG_0042", "Img_0042"},
      {"jpg", "jpg", "JPG", "Jpg"},
      {"a", "a", "A", "A"},
      {"ÀÉÎÕÜÝÞ", "àéîõüýþ", "ÀÉÎÕÜÝÞ", "Àéîõüýþ"},
      {"×÷", "×÷", "×÷", "×÷"},  // not letters
      {"ÿ", "ÿ", "Ÿ", "Ÿ"},
      {"ŁÓDŹ", "łódź", "ŁÓDŹ", "Łódź"},
      {"ΣΟΦΊΑ", "σοφία", "ΣΟΦΊΑ", "Σοφία"},
      {"москва", "москва", "МОСКВА", "Москва"},
      {"éLAN", "élan", "ÉLAN", "Élan"},
      {"123abc", "123abc", "123ABC", "123abc"},
  };
  for (const CaseMapCase& c : cases) {
    EXPECT_EQ(LowerCase(c.text), c.lower) << c.text;
    EXPECT_EQ(UpperCase(c.text), c.upper) << c.text;
    EXPECT_EQ(TitleCase(c.text), c.title) << c.text;
  }
}

TEST(CaseMapping, InvalidUtf8BytesPassThrough) {
  // The literal is split because a hex escape takes every hex digit that follows: without the
  // break, B would be read as part of \xFF.
  const std::string bad = "A\xFF" "B\xC3";  // a stray byte and a cut-off sequence
  EXPECT_EQ(LowerCase(bad), "a\xFF" "b\xC3");
  EXPECT_EQ(UpperCase("a\xC0\xAF"), "A\xC0\xAF");  // overlong form of "/" stays as bytes
}

}  // namespace
}  // namespace rv
