// Built-in language table and GetText.
#include "text/language_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace rv {
namespace {

// The built-in entries: 287, the labels of the three RAW load rows of the Input page, the
// window's line for a file that failed, the batch's summary, settings and stop texts, the RAW
// Look row with its two choices, the input field's hint and the Convert button's tooltip, and
// the folder pickers' refusal.
constexpr std::size_t kBuiltinEntries = 287 + 3 + 3 + 13 + 1 + 3 + 3 + 2 + 1;

// A std::string, so that EXPECT_EQ compares characters and not pointers.
const std::string kMarker = kNoStringError;

TEST(LanguageTable, MarkerConstant) {
  EXPECT_STREQ(kNoStringError, "%NO_STRING_ERROR%");
}

// Checks the raw table, where a "_GROUP_" row opens a group, with the group's name as its second
// part, and the rows after it belong to that group until the next such row.
TEST(LanguageTable, BuiltinTableHasEightGroupsInOrderAndEnds) {
  const auto table = BuiltinTextTable();
  ASSERT_FALSE(table.empty());
  EXPECT_STREQ(table.front().first, "_GROUP_");
  EXPECT_STREQ(table.back().first, "_END_");
  EXPECT_STREQ(table.back().second, "");

  std::vector<std::string> groups;
  std::size_t entries = 0;
  // The bound leaves out the last row, already checked to be "_END_", so a terminator met inside
  // the loop is one too early.
  for (std::size_t i = 0; i + 1 < table.size(); ++i) {
    ASSERT_NE(std::strcmp(table[i].first, "_END_"), 0) << "early _END_ at " << i;
    if (std::strcmp(table[i].first, "_GROUP_") == 0) {
      groups.emplace_back(table[i].second);
    } else {
      ++entries;
      // A key needs at least one character, because the loaded form is indexed by the first
      // character of each key.
      ASSERT_NE(table[i].first[0], '\0');
    }
  }
  const std::vector<std::string> expected = {
      "Menu",  "General", "Msg",   "Dialog", "Preferences",
      "About", "Custom-Converter", "Uninstall"};
  EXPECT_EQ(groups, expected);
  EXPECT_EQ(entries, kBuiltinEntries);
}

TEST(LanguageTable, LoadedFormHasItsLayout) {
  LoadLanguageTable();
  const LanguageTable& t = LoadedLanguageTable();
  // Eight groups plus slot 0, which the numbering from 1 leaves free. keys and texts have a spare
  // slot 0 for the same reason, hence the + 1 below.
  ASSERT_EQ(t.groups.size(), 9u);
  ASSERT_EQ(t.keys.size(), kBuiltinEntries + 1);
  ASSERT_EQ(t.texts.size(), kBuiltinEntries + 1);
  // A fresh load remembers no group; 0 can mean that because real groups start at 1.
  EXPECT_EQ(t.cache, 0u);
  const char* names[] = {"MENU",  "GENERAL", "MSG",   "DIALOG", "PREFERENCES",
                         "ABOUT", "CUSTOM-CONVERTER", "UNINSTALL"};
  // Entries in each group, adding up to kBuiltinEntries: 21 + 15 + 34 + 14 + 222 + 3 + 4 + 3 =
  // 316. A new built-in text must be counted both here and in that constant.
  const std::size_t sizes[] = {21, 13 + 2, 30 + 3 + 1, 14, 210 + 3 + 3 + 3 + 3, 3, 4, 3};
  // Groups must follow one another without a gap, and last is inclusive: MENU covers 1 to 21,
  // GENERAL 22 to 36, and UNINSTALL ends at 316.
  std::size_t next = 1;
  for (std::size_t g = 1; g <= 8; ++g) {
    const LanguageGroup& grp = t.groups[g];
    EXPECT_EQ(grp.name, names[g - 1]);
    EXPECT_EQ(grp.first, next);
    EXPECT_EQ(grp.last, next + sizes[g - 1] - 1);
    next = grp.last + 1;
    // Sorted by key then text; keys upper-cased.
    for (std::size_t i = grp.first; i < grp.last; ++i) {
      // Equal keys are allowed, as "MEDIUM" occurs twice in PREFERENCES; their texts then decide
      // the order.
      EXPECT_TRUE(t.keys[i] < t.keys[i + 1] ||
                  (t.keys[i] == t.keys[i + 1] && t.texts[i] <= t.texts[i + 1]))
          << t.keys[i] << " / " << t.keys[i + 1];
    }
    for (std::size_t i = grp.first; i <= grp.last; ++i) {
      for (char ch : t.keys[i]) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << t.keys[i];
    }
    // First-character index: slot c is the first entry whose key starts with c.
    for (int c = 0; c < 256; ++c) {
      // 0 stands for a character that starts no key in the group. It cannot be mistaken for an
      // entry, since entries start at 1.
      std::size_t want = 0;
      for (std::size_t i = grp.first; i <= grp.last; ++i) {
        // The cast keeps bytes from 0x80 up in the range 0 to 255 where char is signed; otherwise
        // they would never equal c.
        if (static_cast<unsigned char>(t.keys[i][0]) == c) {
          want = i;
          break;
        }
      }
      EXPECT_EQ(grp.index[static_cast<std::size_t>(c)], want)
          << "group " << grp.name << " slot " << c;
    }
  }
}

// Walks the raw table and looks up each entry through GetText. This proves that sorting and
// upper-casing lose nothing, but the expected text comes from the table itself, so a wrong text
// there would pass; ExactTexts compares with literals.
TEST(LanguageTable, EveryBuiltinEntryIsFound) {
  LoadLanguageTable();
  const auto table = BuiltinTextTable();
  std::string group;
  std::size_t checked = 0;
  for (const TextPair& p : table) {
    if (std::strcmp(p.first, "_END_") == 0) break;
    if (std::strcmp(p.first, "_GROUP_") == 0) {
      group = p.second;
      continue;
    }
    // The only duplicated key ("Medium" in "Preferences") has equal texts.
    EXPECT_EQ(GetText(group, p.first), p.second) << group << " / " << p.first;
    // The count shows that the loop really went through the whole table, and did not stop at an
    // early "_END_" and pass with few checks.
    ++checked;
  }
  EXPECT_EQ(checked, kBuiltinEntries);
}

// Case is ignored in both the group and the key, while the text comes back as written. The Msg
// text has no colon, which tells it from the Preferences text under the same key.
TEST(LanguageTable, CaseInsensitiveLookup) {
  EXPECT_EQ(GetText("Preferences", "Check For Updates"), "Check for Updates:");
  EXPECT_EQ(GetText("preferences", "check for updates"), "Check for Updates:");
  EXPECT_EQ(GetText("PREFERENCES", "CHECK FOR UPDATES"), "Check for Updates:");
  EXPECT_EQ(GetText("mSg", "check FOR updates"), "Check for Updates");
}

TEST(LanguageTable, SameKeyInDifferentGroups) {
  EXPECT_EQ(GetText("Preferences", "Title"), "Preferences...");
  EXPECT_EQ(GetText("About", "Title"), "About...");
  EXPECT_EQ(GetText("Custom-Converter", "Title"), "Find a File Converter");
  EXPECT_EQ(GetText("Uninstall", "Title"), "Uninstall");
  // Back and forth, so the group cache is exercised both ways.
  EXPECT_EQ(GetText("Preferences", "Title"), "Preferences...");
  EXPECT_EQ(GetText("Menu", "Preferences"), "Preferences...");
  EXPECT_EQ(GetText("Preferences", "Output Format"), "Output Format:");
  EXPECT_EQ(GetText("General", "Output Format"), "Output Format:");
  EXPECT_EQ(GetText("Dialog", "Select Output Folder"), "Select Output Folder");
  EXPECT_EQ(GetText("Menu", "Select Output Folder"), "Select Output Folder...");
}

// A key must match in full. "Select" starts several Menu keys but is none itself, and one extra
// letter after a real key also gives the marker. Where one key begins another, as with "RGB48" and
// "RGB48HS", each must find its own text.
TEST(LanguageTable, KeysSharingAPrefix) {
  EXPECT_EQ(GetText("Menu", "Select Input File"), "Add Input File...");
  EXPECT_EQ(GetText("Menu", "Select Input Files"), "Add Input Files...");
  EXPECT_EQ(GetText("Menu", "Select Input Folder"), "Add Input Folder...");
  EXPECT_EQ(GetText("Menu", "Select"), kMarker);
  EXPECT_EQ(GetText("Menu", "Select Input Filesx"), kMarker);
  EXPECT_EQ(GetText("Menu", "Convert"), "Convert");
  EXPECT_EQ(GetText("Menu", "Converter"), "Converter");
  EXPECT_EQ(GetText("Preferences", "RGB48"), "RGB 48-bit");
  EXPECT_EQ(GetText("Preferences", "RGB48HS"), "RGB 48-bit (HS)");
  EXPECT_EQ(GetText("Preferences", "Image"), "Image:");
  EXPECT_EQ(GetText("Preferences", "Bayer16"), "Bayer ordered dot dithering 16x16");
  EXPECT_EQ(GetText("Preferences", "Bayer8"), "Bayer ordered dot dithering 8x8");
}

TEST(LanguageTable, DuplicatedMedium) {
  LoadLanguageTable();
  const LanguageTable& t = LoadedLanguageTable();
  // Preferences is the fifth group in table order, and the name check below stops the test if that
  // order changes.
  const LanguageGroup& prefs = t.groups[5];
  ASSERT_EQ(prefs.name, "PREFERENCES");
  int count = 0;
  for (std::size_t i = prefs.first; i <= prefs.last; ++i) {
    if (t.keys[i] == "MEDIUM") {
      ++count;
      EXPECT_EQ(t.texts[i], "Medium");
    }
  }
  EXPECT_EQ(count, 2);
  EXPECT_EQ(GetText("Preferences", "Medium"), "Medium");

  // In the built-in table the second "Medium" stands right after "Low".
  const auto table = BuiltinTextTable();
  // Looks at the rows before sorting. The first "Medium" belongs to the run after "Small", the
  // second stands between "Low" and "High", so neither may be dropped as a repeat.
  int seen = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (std::strcmp(table[i].first, "Medium") == 0) {
      ++seen;
      ASSERT_GT(i, 0u);
      if (seen == 1) {
        EXPECT_STREQ(table[i - 1].first, "Small");
      } else if (seen == 2) {
        EXPECT_STREQ(table[i - 1].first, "Low");
        EXPECT_STREQ(table[i + 1].first, "High");
      }
    }
  }
  EXPECT_EQ(seen, 2);
}

// The order of the lookups matters here: each failed one is followed by a lookup that must
// succeed, and the cache values depend on the group asked for just before.
TEST(LanguageTable, MissingGivesMarkerAndNextLookupWorks) {
  EXPECT_EQ(GetText("Msg", ""), kMarker);
  EXPECT_EQ(GetText("Msg", "Error"), "Error");
  EXPECT_EQ(GetText("", "Error"), kMarker);
  EXPECT_EQ(GetText("Msg", "Error"), "Error");
  EXPECT_EQ(GetText("", ""), kMarker);
  EXPECT_EQ(GetText("No Such Group", "Title"), kMarker);
  // A group that is not found leaves the cache at 0, not at the last group that was found.
  EXPECT_EQ(LoadedLanguageTable().cache, 0u);
  // After a missing group the groups are searched from the first again.
  EXPECT_EQ(GetText("Menu", "File"), "File");
  EXPECT_EQ(LoadedLanguageTable().cache, 1u);
  EXPECT_EQ(GetText("Uninstall", "Next"), "Next");
  // The cache holds the group's number in table order, and Uninstall is the eighth.
  EXPECT_EQ(LoadedLanguageTable().cache, 8u);
  // "Next" starts with the same letter, so the index has an entry for it and the keys themselves
  // must be compared to find the miss.
  EXPECT_EQ(GetText("Uninstall", "No such key"), kMarker);
  EXPECT_EQ(GetText("Uninstall", "Zzz"), kMarker);   // empty slot
  EXPECT_EQ(GetText("Uninstall", "Uninstall"), kMarker);  // smaller in scan
  EXPECT_EQ(GetText("Uninstall", "Uninstall Textx"), kMarker);  // past group end
  EXPECT_EQ(GetText("Uninstall", "Uninstall Text"),
            "Full Uninstall - Visit Uninstall Center");
  // "Title" exists in Preferences, About and others but not in Menu, so a miss must not run on
  // into other groups.
  EXPECT_EQ(GetText("Menu", "Title"), kMarker);
  EXPECT_EQ(GetText("Menu", "About"), "About...");
  // The marker rows of the raw table are neither keys nor groups after loading.
  EXPECT_EQ(GetText("Dialog", "_GROUP_"), kMarker);
  EXPECT_EQ(GetText("_GROUP_", "Menu"), kMarker);
  // Blanks count: neither a trailing nor a leading space is trimmed from the key.
  EXPECT_EQ(GetText("Menu", "File "), kMarker);
  EXPECT_EQ(GetText("Menu", " File"), kMarker);
  // Non-ASCII first byte: outside the table, gives the marker.
  EXPECT_EQ(GetText("Menu", "\xC3\xA9t\xC3\xA9"), kMarker);
}

// Line ends are CR LF and must survive unchanged, as must the %s1% placeholder, which FillTemplate
// replaces later.
TEST(LanguageTable, CrLfTextsAreExact) {
  EXPECT_EQ(GetText("Msg", "Invalid output folder"),
            "The following output folder is invalid or doesn't exist:\r\n"
            "%s1%\r\n\r\nPlease, correct the output path and try again!");
}

TEST(LanguageTable, SecondLoadRebuilds) {
  LoadLanguageTable();
  EXPECT_EQ(GetText("About", "Website"), "Web:");
  // Makes sure the cache is set before the second load, so that the 0 expected afterwards proves a
  // reset.
  EXPECT_NE(LoadedLanguageTable().cache, 0u);
  LoadLanguageTable();
  EXPECT_EQ(LoadedLanguageTable().cache, 0u);
  EXPECT_EQ(LoadedLanguageTable().groups.size(), 9u);
  // The same size as after one load: the second replaces the entries and does not append to them.
  EXPECT_EQ(LoadedLanguageTable().keys.size(), kBuiltinEntries + 1);
  EXPECT_EQ(GetText("About", "Website"), "Web:");
  EXPECT_EQ(GetText("About", "Email"), "E-mail:");
}

struct TextCase {
  const char* group;
  const char* key;
  const char* text;
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter, which
// would otherwise appear as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.group << " / " << c.key; }

class ExactTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(ExactTexts, Lookup) {
  const TextCase& c = GetParam();
  EXPECT_EQ(GetText(c.group, c.key), c.text) << c.group << " / " << c.key;
}

// Literal texts from all eight groups, chosen apart from the table so that an accidental edit
// there is noticed. Several keys differ from their text, such as "BGRA" with "BGR 32-bit" and "UI
// Size" with "Icon Size:", so a lookup that returned the key would fail.
INSTANTIATE_TEST_SUITE_P(
    AllGroups, ExactTexts,
    ::testing::Values(
        TextCase{"Menu", "File", "File"},
        TextCase{"Menu", "Output Format Options", "Options..."},
        TextCase{"Menu", "Custom Converter", "Find a File Converter..."},
        TextCase{"Menu", "Manual", "User Manual..."},
        TextCase{"Menu", "Visit Homepage", "Visit the Program's Homepage"},
        TextCase{"Menu", "Check For New Version", "Check For a New Version"},
        TextCase{"General", "Input File", "Input File:"},
        TextCase{"General", "Output Folder", "Output Folder:"},
        TextCase{"General", "Ready", "Ready"},
        TextCase{"General", "Preparing", "Preparing..."},
        TextCase{"General", "Importing", "Importing..."},
        TextCase{"General", "Converting", "Converting..."},
        TextCase{"Msg", "Empty input files",
                 "No input file(s) found. Please, add valid file(s) and try again!"},
        TextCase{"Msg", "Empty output folder",
                 "The output folder's field is empty. Please, select existed "
                 "output folder and try again!"},
        TextCase{"Msg", "Invalid watermark font",
                 "Unable to load selected font for a watermark: %s1%"},
        TextCase{"Msg", "Import complete", "Import complete, new files added: %s1%"},
        TextCase{"Msg", "Conversion complete", "Conversion complete"},
        TextCase{"Msg", "Conversion is not complete", "Conversion stopped"},
        TextCase{"Msg", "Progress", "(%s1%/%s2%)"},
        TextCase{"Msg", "Files converted", "Files converted: %s1% of %s2%"},
        TextCase{"Msg", "New Update Text",
                 "A new version of Rawvelin is available! Are you ready to "
                 "download it right now?"},
        TextCase{"Msg", "No Update Text",
                 "There is no update of Rawvelin yet. You're using the most "
                 "recent version."},
        TextCase{"Msg", "Empty extensions",
                 "Please, fill all required fields and try again!"},
        TextCase{"Dialog", "Convert Progress", "Converting"},
        TextCase{"Dialog", "Time Remaining", "Time Remaining: %s1%"},
        TextCase{"Dialog", "Time Unknown", "Unknown"},
        TextCase{"Dialog", "All Supported Files", "All Supported Files"},
        TextCase{"Dialog", "OK", "OK"},
        TextCase{"Preferences", "Language", "Language:"},
        TextCase{"Preferences", "Save window position", "Save Window's Coords:"},
        TextCase{"Preferences", "UI Size", "Icon Size:"},
        TextCase{"Preferences", "Bytes", "bytes"},
        TextCase{"Preferences", "BGRA", "BGR 32-bit"},
        TextCase{"Preferences", "Tone Mapping", "HDR Tone Mapping:"},
        TextCase{"Preferences", "DEFLATE", "Deflate (ZLib)"},
        TextCase{"Preferences", "Catmullrom", "Catmull-Rom Spline"},
        TextCase{"Preferences", "FS", "Floyd and Steinberg error diffusion"},
        TextCase{"Preferences", "Frame Type", "Frame:"},
        TextCase{"Preferences", "Watermark Image", "Image"},
        TextCase{"Preferences", "Strikeout", "Strikethrough"},
        TextCase{"Preferences", "Bottom-Right", "Bottom-Right"},
        TextCase{"Preferences", "Y-Offset", "Y-Offset:"},
        TextCase{"Preferences", "Out Folders History", "Output Folders History:"},
        TextCase{"Preferences", "Clean On Exit", "Clean on Exit"},
        TextCase{"Preferences", "Keep Subfolders", "Keep Subfolders:"},
        TextCase{"Preferences", "Violet", "Violet"},
        TextCase{"About", "Website", "Web:"},
        TextCase{"About", "Email", "E-mail:"},
        TextCase{"Custom-Converter", "From", "From:"},
        TextCase{"Custom-Converter", "To", "To:"},
        TextCase{"Custom-Converter", "Search", "Search"},
        TextCase{"Uninstall", "Uninstall Text", "Full Uninstall - Visit Uninstall Center"},
        TextCase{"Uninstall", "Next", "Next"}));

}  // namespace
}  // namespace rv
