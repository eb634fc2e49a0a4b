// The computed lists of the preferences dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/keywords.h"
#include "shell/preferences/core/list_items.h"

namespace rv {
namespace {

using Texts = std::vector<std::string>;

class BitDepthTest : public ::testing::Test {
 protected:
  // Items reads the output table, so the table has to be filled before a test body asks for a
  // list.
  void SetUp() override { FillOutputFormatTable(); }
  std::vector<std::string> Items(const char* ext) { return BitDepthItems(OutputFormatTable(), ext); }
};

TEST_F(BitDepthTest, ItemsFromTheOutputTable) {
  EXPECT_EQ(Items("jpg"), (Texts{"Auto", "8", "24"}));
  EXPECT_EQ(Items("bmp"), (Texts{"Auto", "1", "4", "8", "16", "24", "32"}));
  // These formats still get a second item, but its text is empty; the last check of the next test
  // picks that item by its index 1.
  for (const char* ext : {"dds", "pcx", "psd"}) EXPECT_EQ(Items(ext), (Texts{"Auto", ""})) << ext;
}

TEST_F(BitDepthTest, SelectionAndStoring) {
  const struct {
    const char* ext;
    int32_t bpp;
    int selection;
    int32_t stored;  // what OK gives back
  } cases[] = {
      {"jpg", 0, 0, 0}, {"jpg", 24, 2, 24}, {"jpg", 8, 1, 8},
      {"jpg", 16, -1, 0},   // not in the list: no selection, stored as 0
      {"dds", 24, -1, 0}, {"dds", 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto items = Items(c.ext);
    // The selection found here goes straight back into BitDepthValue, so each case is a round
    // trip: jpg with 24 finds index 2 in Auto, 8, 24 and reads back 24.
    int selection = BitDepthSelection(items, c.bpp);
    EXPECT_EQ(selection, c.selection) << c.ext << " " << c.bpp;
    EXPECT_EQ(BitDepthValue(items, selection), c.stored) << c.ext << " " << c.bpp;
  }
  EXPECT_EQ(BitDepthValue(Items("dds"), 1), 0);  // the empty item
}

TEST(ThemeItemsTest, SortedWithoutCaseUnnamedLeftOut) {
  auto items = ThemeItems({{"zeta", "Zeta"}, {"Alpha", "Alpha"}, {"beta", "Beta"}, {"hidden", ""}});
  Texts keys;
  for (const auto& item : items) keys.push_back(item.key);
  EXPECT_EQ(keys, (Texts{"Alpha", "beta", "zeta"}));
  EXPECT_EQ(ThemeSelection(items, "beta"), 1);
  // A key that is not in the list falls back to the first theme.
  EXPECT_EQ(ThemeSelection(items, "gone"), 0);

  // An empty table still yields one entry, with an empty key, so the list has something to show.
  auto none = ThemeItems({});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].key, "");
  EXPECT_EQ(none[0].name, "None");
  // The placeholder does not cover a table whose only theme is unnamed: the selection is then -1,
  // not the 0 an unknown key gets above.
  EXPECT_EQ(ThemeSelection(ThemeItems({{"x", ""}}), "x"), -1);
}

TEST(FormatItemsTest, UpperCasedWithTheirIndex) {
  std::vector<std::string> exts{"raw", "", "tiff"};
  auto items = FormatChoices(exts);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].text, "TIFF");
  // The index is the position in exts, not in the list: the empty string at 1 is skipped, so tiff
  // is the second item but keeps index 2.
  EXPECT_EQ(items[1].index, 2);
  EXPECT_EQ(FormatSelection(items, exts, "tiff"), 1);
  EXPECT_EQ(FormatSelection(items, exts, "TIFF"), 0);  // exact comparison, else the first
}

TEST(FontListTest, FillingSelectingAndAdding) {
  Settings s;
  s.Font = "Verdana";
  s.Fonts = "";
  // FontItems also writes to the settings: an empty Fonts is filled from Font, which the next
  // check reads back.
  EXPECT_EQ(FontItems(s), (Texts{"Verdana"}));
  EXPECT_EQ(s.Fonts, "Verdana");

  s.Fonts = "Arial, Tahoma ,Verdana";
  auto items = FontItems(s);
  // Fonts match without regard to case and to the blanks around the commas, unlike the formats
  // above; an unknown font selects the first.
  EXPECT_EQ(FontSelection(items, "tahoma"), 1);
  EXPECT_EQ(FontSelection(items, "Courier"), 0);

  AddedFont known = AddFont(s, "Tahoma");
  EXPECT_FALSE(known.added);
  // A comma separates the entries of Fonts, so it is taken out of the name before the name is
  // appended.
  AddedFont comma = AddFont(s, "Noto, Sans");
  EXPECT_TRUE(comma.added);
  EXPECT_EQ(comma.name, "Noto Sans");
  // Only the new name is added at the end; the blanks already in the stored string stay, and the
  // known Tahoma left no trace.
  EXPECT_EQ(s.Fonts, "Arial, Tahoma ,Verdana,Noto Sans");
  // The first flag counts 1 and the second 2, so both together give 3.
  EXPECT_EQ(FontStyleIndex(true, true), 3);
  EXPECT_EQ(FontStyleIndex(false, true), 2);
}

TEST(ColorListTest, SelectingAndAdding) {
  std::string list = "000000, FFFFFF ,FF0000";
  auto values = ColorValues(list);
  EXPECT_EQ(ColorSelection(values, ParseColorText("FFFFFF")), 1);
  EXPECT_EQ(ColorSelection(values, ParseColorText("123456")), 0);
  // Colours compare by value, so lower-case ff0000 finds the FF0000 already in the list and
  // nothing is added.
  EXPECT_FALSE(AddColor(list, ParseColorText("ff0000")));
  EXPECT_TRUE(AddColor(list, ParseColorText("1a2b3c")));
  EXPECT_EQ(list, "000000, FFFFFF ,FF0000,1A2B3C");
  std::string empty;
  // The first colour of an empty list goes in without a leading comma.
  EXPECT_TRUE(AddColor(empty, ParseColorText("00FF00")));
  EXPECT_EQ(empty, "00FF00");
}

TEST(WatermarkImageTypesTest, AllSupportedFirstAllFilesLast) {
  // Each entry is a description and its patterns, joined by a bar; the first entry repeats the
  // patterns of the three image types in their order.
  EXPECT_EQ(WildcardText(WatermarkImageTypes()),
            "All Supported Files|*.jpg;*.jpeg;*.jpe;*.jif;*.png;*.bmp;*.rle;*.dib"
            "|JPEG File|*.jpg;*.jpeg;*.jpe;*.jif|Portable Network Graphics|*.png"
            "|Windows or OS/2 Bitmap|*.bmp;*.rle;*.dib|All Files (*.*)|*.*");
}

TEST(ListSelectionTest, OutOfRangeSelectsTheFirst) {
  // Valid indexes run from 0 to the count less one, so 2 of 3 is kept while 3 already falls back
  // to 0.
  EXPECT_EQ(ListSelection(2, 3), 2);
  EXPECT_EQ(ListSelection(3, 3), 0);
  EXPECT_EQ(ListSelection(-1, 3), 0);
}

}  // namespace
}  // namespace rv
