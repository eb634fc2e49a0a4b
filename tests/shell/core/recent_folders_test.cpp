// File and folder selection without a display: recent output folders, the input follow-up,
// the picker filter.
#include "shell/core/recent_folders.h"

#include <gtest/gtest.h>

#include "formats/format_tables.h"
#include "formats/product.h"
#include "support/files.h"

namespace rv::shell {
namespace {

// The values are those of the common CRC-32, whose usual check text is "123456789". Empty text
// gives 0.
TEST(Crc32, MatchesTheStandardCheckValues) {
  struct Case {
    const char* text;
    uint32_t crc;
  };
  const Case cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const Case& c : cases) EXPECT_EQ(Crc32(c.text), c.crc) << c.text;
}

// Closing slashes are ignored as well, however many there are, but the root stays a folder of its
// own and doesn't match others.
TEST(SameRecentFolder, ComparesWithoutLetterCase) {
  EXPECT_TRUE(SameRecentFolder("D:/OUT/", "d:/out/"));
  EXPECT_TRUE(SameRecentFolder("/home/x/", "/HOME/X/"));
  EXPECT_TRUE(SameRecentFolder("/out/", "/out"));
  EXPECT_TRUE(SameRecentFolder("/out//", "/OUT"));
  EXPECT_FALSE(SameRecentFolder("/", "/out"));
  EXPECT_FALSE(SameRecentFolder("/out/", "/out2"));
  EXPECT_FALSE(SameRecentFolder("/a/", "/b/"));
}

TEST(RecentOutputFolder, ReadsTrimmedTabFields) {
  Settings s;
  // Blanks around a field are trimmed, but an empty field keeps its place: /c/ has index 3, not 2.
  // An index past the end or below zero gives an empty text.
  s.RecentOutFolders = " /a/ \t/b/\t\t  /c/";
  const std::pair<int, const char*> cases[] = {{0, "/a/"}, {1, "/b/"}, {2, ""}, {3, "/c/"}, {4, ""}, {-1, ""}};
  for (const auto& [i, expected] : cases) EXPECT_EQ(RecentOutputFolder(s, i), expected) << i;
  s.RecentOutFolders = "";
  EXPECT_EQ(RecentOutputFolder(s, 0), "");
}

// The number is the longest history allowed, with the new folder counted in it.
struct AddCase {
  const char* name;
  const char* before;
  int number;
  const char* folder;
  bool result;
  const char* after;
};

// GoogleTest finds this function by the type of its argument and prints the case's name instead of
// its raw bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddRecentOutputFolderTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddRecentOutputFolderTest, Rewrites) {
  const AddCase& c = GetParam();
  Settings s;
  s.RecentOutFolders = c.before;
  s.OutFoldersNumber = static_cast<int8_t>(c.number);
  EXPECT_EQ(AddRecentOutputFolder(s, c.folder), c.result);
  EXPECT_EQ(s.RecentOutFolders, c.after);
}

// The new folder goes first, then the old ones in their order without any other spelling of it,
// until the number is reached. With 3 allowed, /n/ is followed by only /1/ and /2/. The spelling
// added last wins, so "/photos/out" replaces "/photos/out/". The case names become test names, so
// they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddRecentOutputFolderTest,
    ::testing::Values(
        AddCase{"EmptyFolderChangesNothing", "/a/", 5, "", false, "/a/"},
        AddCase{"FirstFolder", "", 5, "/p/", true, "/p/"},
        AddCase{"NewFolderGoesFirst", "/a/\t/b/", 5, "/c/", true, "/c/\t/a/\t/b/"},
        AddCase{"OtherSpellingMovesToFrontInNewSpelling", "/x/\td:/out/\t/y/", 5, "D:/OUT/", true,
                "D:/OUT/\t/x/\t/y/"},
        AddCase{"SameFolderAgainStaysOnce", "/a/\t/b/", 5, "/b/", true, "/b/\t/a/"},
        AddCase{"SixthDropsTheOldest", "/1/\t/2/\t/3/\t/4/\t/5/", 5, "/6/", true, "/6/\t/1/\t/2/\t/3/\t/4/"},
        AddCase{"EntriesBeyondTheNumberAreDropped", "/1/\t/2/\t/3/\t/4/\t/5/\t/6/\t/7/", 3, "/n/", true,
                "/n/\t/1/\t/2/"},
        AddCase{"DuplicateBeyondTheReadRangeIsDropped", "/1/\t/2/\t/n/", 2, "/n/", true, "/n/\t/1/"},
        AddCase{"EmptyFieldsAreSkipped", "/1/\t\t /2/ ", 5, "/n/", true, "/n/\t/1/\t/2/"},
        AddCase{"WithAndWithoutSlashAreOneFolder", "/out", 5, "/out/", true, "/out/"},
        AddCase{"WithoutSlashReplacesWithSlash", "/a/\t/photos/out/\t/b/", 5, "/photos/out", true,
                "/photos/out\t/a/\t/b/"},
        AddCase{"NumberOneKeepsOnlyTheNew", "/a/\t/b/", 1, "/n/", true, "/n/"}),
    [](const auto& info) { return std::string(info.param.name); });

// No value means that the list is to be left as it is, which differs from a list with no items.
TEST(OutputFolderListContent, EmptyHistoryLeavesTheList) {
  Settings s;
  s.RecentOutFolders = "";
  EXPECT_FALSE(OutputFolderListContent(s, "/a/").has_value());
}

TEST(OutputFolderListContent, ListsUpToTheNumberAndSelectsTheExactFolder) {
  Settings s;
  s.OutFoldersNumber = 3;
  s.RecentOutFolders = "/a/\t/B/\t/c/\t/d/";
  struct Case {
    const char* outputFolder;
    int selected;
  };
  // The selection compares letter by letter, unlike SameRecentFolder: "/b/" doesn't match "/B/"
  // and falls back to item 0. "/d/" is in the history but beyond the three listed, so it gives 0
  // too.
  for (const Case& c : {Case{"/B/", 1}, Case{"/b/", 0}, Case{"/c/", 2}, Case{"/d/", 0}, Case{"", 0}}) {
    const auto content = OutputFolderListContent(s, c.outputFolder);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->items, (std::vector<std::string>{"/a/", "/B/", "/c/"}));
    EXPECT_EQ(content->selected, c.selected) << c.outputFolder;
  }
}

TEST(FollowInputFolder, TakesTheInputsFolderOnlyWhileTheListTextIsEmpty) {
  test::ScratchDir photos, other, in;
  Settings s;
  s.OutFoldersNumber = 5;
  s.RecentOutFolders = "/old/";
  ConversionJob job;
  EXPECT_TRUE(FollowInputFolder(photos / "img.cr2", "", s, job));
  EXPECT_EQ(job.OutputFolder, photos.path());
  EXPECT_EQ(s.RecentOutFolders, photos.path() + "\t/old/");
  // The second argument is the list's text. Once it holds a folder, a new input no longer moves
  // the output.
  EXPECT_FALSE(FollowInputFolder(other / "img.cr2", photos.path(), s, job));
  EXPECT_EQ(job.OutputFolder, photos.path());
  // InputFolder, when set, wins over the file's folder.
  job.InputFolder = in.path();
  // The file lies in "sub", yet the output goes to InputFolder itself.
  EXPECT_TRUE(FollowInputFolder(in / "sub/img.cr2", "", s, job));
  EXPECT_EQ(job.OutputFolder, in.path());
  // A bare file name has no folder part: nothing is recorded.
  ConversionJob bare;
  Settings t;
  t.RecentOutFolders = "";
  // The answer is still true here, although there was no folder to take.
  EXPECT_TRUE(FollowInputFolder("img.cr2", "", t, bare));
  EXPECT_EQ(bare.OutputFolder, "");
  EXPECT_EQ(t.RecentOutFolders, "");
  // A missing file in a folder that does not exist leaves no output folder and no recent one.
  ConversionJob gone;
  Settings u;
  u.RecentOutFolders = "";
  // The folder is checked, not only the text of the path, so a mistyped input can't put a dead
  // folder into the history.
  EXPECT_FALSE(FollowInputFolder(photos / "no/such/img.cr2", "", u, gone));
  EXPECT_EQ(gone.OutputFolder, "");
  EXPECT_EQ(u.RecentOutFolders, "");
}

// A hand-edited config.ini may name one folder with and without its slash: one item, and the
// next folder added keeps only the first spelling.
TEST(RecentFolders, TwoSpellingsOfOneFolderFromTheFileShowOnce) {
  Settings s;
  s.OutFoldersNumber = 5;
  s.RecentOutFolders = "/a/out\t/a/out/\t/b/\t/A/OUT/";
  const auto content = OutputFolderListContent(s, "/b/");
  ASSERT_TRUE(content);
  EXPECT_EQ(content->items, (std::vector<std::string>{"/a/out", "/b/"}));
  // The index counts the items shown. "/b/" is the third field of the stored text but the second
  // item, as the repeated spelling before it was dropped.
  EXPECT_EQ(content->selected, 1);
  EXPECT_TRUE(AddRecentOutputFolder(s, "/c/"));
  EXPECT_EQ(s.RecentOutFolders, "/c/\t/a/out\t/b/");
  EXPECT_TRUE(AddRecentOutputFolder(s, "/b"));
  EXPECT_EQ(s.RecentOutFolders, "/b\t/c/\t/a/out");
}

// The result can be put directly in front of a file name. Without any slash it's empty, not the
// current folder.
TEST(FolderPart, KeepsTheLastSlash) {
  EXPECT_EQ(FolderPart("/a/b/c.cr2"), "/a/b/");
  EXPECT_EQ(FolderPart("/a/b/"), "/a/b/");
  EXPECT_EQ(FolderPart("c.cr2"), "");
}

TEST(InputFileFilter, GroupsPatternsByDescriptionNewestFirst) {
  OrderedFormatTable table;
  table.Add("cr2", {0, "raw", "Canon", ""});
  table.Add("crw", {0, "raw", "Canon", ""});
  table.Add("nef", {0, "raw", "Nikon", ""});
  // The first entry keeps the order of the extensions given, while within a description the later
  // one comes first: crw before cr2. Labels and patterns alternate between the bars.
  EXPECT_EQ(InputFileFilter({"cr2", "crw", "nef"}, table, "All Supported Files", "All Files"),
            "All Supported Files|*.cr2;*.crw;*.nef|Canon|*.crw;*.cr2|Nikon|*.nef|All Files (*.*)|*.*");
  // With no extensions the pattern is empty but its bars stay, so labels and patterns still pair
  // up.
  EXPECT_EQ(InputFileFilter({}, table, "S", "A"), "S||A (*.*)|*.*");
}

TEST(InputFileFilter, CoversEveryInputExtensionOfTheProduct) {
  FillInputFormatTable();
  RebuildInputExtensions();
  const std::string filter = InputFileFilter(InputExtensions(), InputFormatTable(), "All", "Any");
  // "All|" takes the first four characters, so the search from 4 finds the bar that ends the joint
  // pattern list. The extensions are then looked for in that list only, not in the groups after
  // it.
  const std::string all = filter.substr(0, filter.find('|', 4));
  for (const std::string& ext : InputExtensions())
    EXPECT_NE(all.find("*." + ext), std::string::npos) << ext;
  // Adding or removing an input format changes this number, so it has to be updated along with the
  // table.
  EXPECT_EQ(InputExtensions().size(), 52u);
}

// Only every second field is a pattern, so "All Files" and "X" stay as they are. Within a pattern,
// digits, dots and stars are kept, and each letter becomes a pair that matches both cases.
TEST(CaseInsensitiveFilter, BracketsLettersOfPatternsOnly) {
  EXPECT_EQ(CaseInsensitiveFilter("All Files|*.cr2;*.Nef|X|*.*"), "All Files|*.[cC][rR]2;*.[nN][eE][fF]|X|*.*");
}

// An empty answer, as from a cancelled picker, and a missing folder are both refused before the
// history is touched.
TEST(TakePickedOutputFolder, AcceptsExistingFoldersOnly) {
  test::ScratchDir dir;
  Settings s;
  s.RecentOutFolders = "";
  s.OutFoldersNumber = 5;
  ConversionJob job;
  EXPECT_FALSE(TakePickedOutputFolder("", s, job));
  EXPECT_FALSE(TakePickedOutputFolder(dir / "missing", s, job));
  EXPECT_EQ(s.RecentOutFolders, "");
  EXPECT_TRUE(TakePickedOutputFolder(dir.path(), s, job));
  EXPECT_EQ(job.OutputFolder, dir.path());
  EXPECT_EQ(s.RecentOutFolders, dir.path());
}

TEST(OutputPickerStart, PrefersTheFolderPartOfTheListText) {
  ConversionJob job;
  job.OutputFolder = "/job/";
  EXPECT_EQ(OutputPickerStart("", job), "/job/");
  // Without a closing slash the last part counts as a name and is cut, so the picker opens one
  // folder higher.
  EXPECT_EQ(OutputPickerStart("/list/out", job), "/list/");
  EXPECT_EQ(OutputPickerStart("/list/out/", job), "/list/out/");
}

}  // namespace
}  // namespace rv::shell
