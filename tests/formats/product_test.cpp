// Program identity, extension lists, picture numbers.
#include "formats/product.h"

#include <gtest/gtest.h>

#include <set>

#include "formats/format_tables.h"

namespace rv {
namespace {

// Pins the program's identity texts, its extension lists and the picture numbers of its buttons,
// menus and toolbar. The extension test works on a shared, writable list that is rebuilt from the
// input format table, so the table has to be filled first. The other tests compare constants, maps
// and formatted texts with literal values, so a deliberate change to those must be repeated here.
TEST(Product, PrimaryExtensions) {
  EXPECT_EQ(PrimaryInputExtensions(), std::vector<std::string>{"raw"});
  EXPECT_EQ(PrimaryOutputExtensions(), std::vector<std::string>{"jpg"});
}

TEST(Product, InputExtensionsAreTheRawExtensionsInTableOrder) {
  FillInputFormatTable();
  // The planted entry shows that a rebuild drops old content; an appending version would keep it
  // at the front.
  InputExtensions() = {"stale"};
  RebuildInputExtensions();
  const std::vector<std::string> expected = {
      "raw", "raw1", "raw2", "3fr", "arw", "sr2", "srf", "bay", "bmq", "cap", "iiq", "eip",
      "cine", "cr2", "crw", "cs1", "dc2", "dcr", "drf", "dsc", "k25", "kc2", "kdc", "dcs",
      "dng", "erf", "fff", "ia", "sti", "mdc", "mrw", "mef", "mos", "nef", "nrw", "orf",
      "pef", "ptx", "pxn", "qtk", "raf", "rdc", "rw2", "rwz", "x3f", "ari", "r3d", "rwl",
      "cr3", "srw", "arq", "mfw"};
  EXPECT_EQ(InputExtensions(), expected);
  EXPECT_EQ(InputExtensions().size(), 52u);
  RebuildInputExtensions();  // replaces, does not append
  EXPECT_EQ(InputExtensions(), expected);
}

// The digits of the number become the parts, and a last digit of 0 is dropped: 321 gives 3.2.1 and
// 320 gives 3.2, but 300 keeps its middle zero as 3.0.
TEST(Product, VersionText) {
  struct Case {
    int number;
    const char* text;
  };
  const Case cases[] = {{320, "3.2"}, {321, "3.2.1"}, {300, "3.0"}, {109, "1.0.9"},
                        {410, "4.1"}};
  for (const Case& c : cases) EXPECT_EQ(MakeVersionText(c.number), c.text) << c.number;
  EXPECT_EQ(MakeVersionText(kVersionNumber), "3.2");
}

TEST(Product, Titles) {
  EXPECT_EQ(MakeProgramTitle("Rawvelin", 321), "Rawvelin 3.2.1");
  EXPECT_EQ(ProgramTitle(), "Rawvelin 3.2");
  EXPECT_STREQ(kProductName, "Rawvelin");
  EXPECT_STREQ(kShortProductId, "velinx");
  EXPECT_STREQ(kMakerWord, "Quandrel");
}

TEST(Product, PictureNumbers) {
  EXPECT_EQ(ButtonImages(), (std::map<std::string, int>{
                                {"Convert", 2}, {"InFiles", 3}, {"InFolder", 4}}));
  EXPECT_EQ(MenuIcons().size(), 22u);
  EXPECT_EQ(ToolBarIcons().size(), 22u);
  struct Row {
    const char* name;
    int menu;
    int toolbar;
  };
  const Row rows[] = {{"Convert", 18, 42}, {"InFiles", 7, 31},  {"New", 5, 29},
                      {"Error", 19, 43},   {"Help", 22, 46},    {"Email", 25, 49},
                      {"About", 28, 52},   {"SelectAll", 17, 41}};
  for (const Row& r : rows) {
    EXPECT_EQ(MenuIcons().at(r.name), r.menu) << r.name;
    EXPECT_EQ(ToolBarIcons().at(r.name), r.toolbar) << r.name;
  }
  EXPECT_EQ(MenuIcons().count("convert"), 0u);  // keys are case-sensitive
  EXPECT_EQ(ButtonImages().count("New"), 0u);
  // All numbers distinct; 2..52 used except 23, 24, 47 and 48 (and 0, 1).
  std::set<int> used;
  size_t total = 0;
  for (const auto* map : {&ButtonImages(), &MenuIcons(), &ToolBarIcons()})
    for (const auto& [name, n] : *map) {
      used.insert(n);
      ++total;
    }
  // A number used twice would make the set smaller than the entry count. The maps hold 3 + 22 + 22
  // = 47 entries, which matches the 51 numbers from 2 to 52 less the four unused ones.
  EXPECT_EQ(used.size(), total);
  for (int n = 2; n <= 52; ++n)
    EXPECT_EQ(used.count(n), (n == 23 || n == 24 || n == 47 || n == 48) ? 0u : 1u) << n;
  // The loop above looks only inside 2 to 52, so the two ends of the sorted set rule out numbers
  // beyond it.
  EXPECT_EQ(*used.begin(), 2);
  EXPECT_EQ(*used.rbegin(), 52);
}

}  // namespace
}  // namespace rv
