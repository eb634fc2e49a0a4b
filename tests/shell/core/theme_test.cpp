/*
 * Checks how a theme zip becomes the pictures of the buttons, the menus and the toolbar. The first
 * tests take the steps alone: reading a value from theme.cfg, forming an entry name, choosing a
 * pixel size and unpacking a zip. The fixture tests then join them: they write archives into a
 * scratch folder, point ThemeFolder() at it, let ListThemes() collect the archives and LoadTheme()
 * fill the picture tables from the one named in gSettings.UiTheme. Folder, settings and picture
 * tables are shared by the whole process, so the fixture sets them before a test and puts them
 * back afterwards.
 */
#include "shell/core/theme.h"

#include <FreeImage.h>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "formats/product.h"
#include "settings/settings.h"
#include "shell/core/archive.h"
#include "shell/core/data_folder.h"
#include "shell/core/pictures.h"
#include "support/files.h"

namespace rv {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A zip archive of in-memory files, written with the same library the reader uses.
void WriteZip(const std::string& path, const Entries& entries) {
  // The smart pointers release the writer and the entries even when an ASSERT leaves early. Such
  // an ASSERT returns from WriteZip only; the calling test records the failure and runs on.
  std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), archive_write_free);
  ASSERT_EQ(archive_write_set_format_zip(a.get()), ARCHIVE_OK);
  ASSERT_EQ(archive_write_open_filename(a.get(), path.c_str()), ARCHIVE_OK);
  for (const auto& [name, data] : entries) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(e.get(), name.c_str());
    // The size belongs to the entry's header, so it is set before archive_write_header, and the
    // data written afterwards has to match it.
    archive_entry_set_size(e.get(), static_cast<la_int64_t>(data.size()));
    archive_entry_set_filetype(e.get(), AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    ASSERT_EQ(archive_write_header(a.get(), e.get()), ARCHIVE_OK);
    ASSERT_EQ(archive_write_data(a.get(), data.data(), data.size()), static_cast<la_ssize_t>(data.size()));
  }
  // Closing writes the end of the archive. Freeing would close it too, but then an error at this
  // point would go unchecked.
  ASSERT_EQ(archive_write_close(a.get()), ARCHIVE_OK);
}

// A w x h PNG of one grey level, so that pictures from different entries differ.
std::string MakePng(int w, int h, BYTE level) {
  FIBITMAP* dib = FreeImage_Allocate(w, h, 24);
  // Each pixel has three bytes of the same value, which makes it grey. Rows in FreeImage are
  // padded to a multiple of four bytes, so each one is reached through its own scan line pointer
  // and only its w * 3 pixel bytes are filled.
  for (int y = 0; y < h; ++y) std::fill_n(FreeImage_GetScanLine(dib, y), w * 3, level);
  FIMEMORY* mem = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(FIF_PNG, dib, mem);
  BYTE* data = nullptr;
  DWORD size = 0;
  // The pointer received here refers to the memory stream's own buffer. The bytes are therefore
  // copied into the string before the stream is closed.
  FreeImage_AcquireMemory(mem, &data, &size);
  std::string png(reinterpret_cast<const char*>(data), size);
  FreeImage_CloseMemory(mem);
  FreeImage_Unload(dib);
  return png;
}

// Returns the PNG bytes stored under a picture number, so a test can compare them with the archive
// entry byte for byte. A picture that was decoded and encoded again on loading could fail that
// comparison.
std::string Held(int number) {
  const PngBytes& png = PicturePng(number);
  return std::string(png.begin(), png.end());
}

// ---- theme.cfg ------------------------------------------------------------------------

struct ValueCase {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  const char* expected;
};

// The parser works by simple text rules, and the table pins down their side effects. Lines must
// end in CR LF, a key matches as a prefix (Nameplate answers to Name), and any [ after the section
// header closes the section, even inside a value. Whatever cannot be found gives an empty string,
// the same as an empty value.
TEST(ThemeValue, FollowsTheConfigRules) {
  const std::string filler(300, 'x');
  // Trimming takes blanks off first and tabs second, once each. From " \tInk\t " this leaves
  // "Ink", but from "\t Ink \t" it leaves " Ink ", because the blanks only come to the outside
  // after their turn has passed.
  const ValueCase cases[] = {
      {"plain", "[Theme]\r\nName=Ink\r\n", "Theme", "Name", "Ink"},
      {"section and key in other case", "[theme]\r\nNAME=Ink\r\n", "Theme", "Name", "Ink"},
      {"key written in lower case", "[Buttons]\r\nconvert=big.png\r\n", "Buttons", "Convert", "big.png"},
      {"second = cuts the value", "[Buttons]\r\nConvert=b=c\r\n", "Buttons", "Convert", "b"},
      {"line only has to begin with the key", "[Theme]\r\nNameplate=Ink\r\n", "Theme", "Name", "Ink"},
      {"blanks then tabs are trimmed", "[Theme]\r\nName= \tInk\t \r\n", "Theme", "Name", "Ink"},
      {"a blank inside the tabs stays", "[Theme]\r\nName=\t Ink \t\r\n", "Theme", "Name", " Ink "},
      {"last line without line break", "[Theme]\r\nName=Ink", "Theme", "Name", ""},
      {"LF-only lines", "[Theme]\nName=Ink\n", "Theme", "Name", ""},
      {"missing section", "[Icons]\r\nName=Ink\r\n", "Theme", "Name", ""},
      {"key only in a later section", "[Theme]\r\nX=1\r\n[Icons]\r\nName=Ink\r\n", "Theme", "Name", ""},
      {"key before the section is not used", "\r\nName=A\r\n[Theme]\r\nName=B\r\n", "Theme", "Name", "B"},
      {"a [ in a value ends the section", "[Theme]\r\nA=[x]\r\nName=Ink\r\n", "Theme", "Name", ""},
      {"no = on the line", "[Theme]\r\nName Ink\r\n", "Theme", "Name", ""},
      {"empty value", "[Theme]\r\nName=\r\n", "Theme", "Name", ""},
      {"far into a long file", "[Theme]\r\n;" + filler + "\r\nName=Far\r\n", "Theme", "Name", "Far"},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(ThemeValue(c.text, c.section, c.key), c.expected) << c.what;
}

// A value containing .png in either case is taken as the complete entry name, and the size is
// ignored; a.pngx shows that the text need not stand at the end. Other values get the size
// appended, so new with 16 becomes new_16.png, and an empty value becomes _16.png.
TEST(ThemeEntryName, AddsSizeUnlessTheValueNamesAPng) {
  const struct {
    const char* value;
    int size;
    const char* entry;
  } cases[] = {
      {"new", 16, "new_16.png"}, {"new", 32, "new_32.png"},  {"save.PNG", 64, "save.PNG"},
      {"big.png", 16, "big.png"}, {"a.pngx", 24, "a.pngx"},  {"", 16, "_16.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(ThemeEntryName(c.value, c.size), c.entry) << c.value << " " << c.size;
}

// Codes 0 to 4 select 16, 24, 32, 48 and 64 pixels. A code outside that range falls back to 16, so
// a damaged setting still yields a usable size.
TEST(IconSize, MapsUiSizeCodes) {
  const std::pair<int, int> cases[] = {{-1, 16}, {0, 16}, {1, 24}, {2, 32}, {3, 48}, {4, 64}, {5, 16}, {99, 16}};
  for (auto [code, pixels] : cases) EXPECT_EQ(IconSize(code), pixels) << code;
}

// ---- archives -------------------------------------------------------------------------

TEST(ReadZip, KeepsFilledEntriesWithinTheLimits) {
  test::ScratchDir dir;
  // One byte above the limit, so the entry must be left out while the others in the same archive
  // are still delivered.
  const std::string big(static_cast<std::size_t>(kMaxZipEntryBytes) + 1, '\0');
  WriteZip(dir / "t.zip", {{"a.png", "abc"}, {"empty.png", ""}, {"huge.png", big}, {"sub/b.png", "xy"}});
  const auto all = ReadZip(dir / "t.zip");
  ASSERT_TRUE(all);
  // The empty entry and the oversized one are dropped without making the whole read fail. Names
  // keep their folder part, as in sub/b.png.
  EXPECT_EQ(*all, (ZipContents{{"a.png", "abc"}, {"sub/b.png", "xy"}}));

  // The filter receives the full entry name, folder included, and only entries it accepts are
  // returned.
  const auto some = ReadZip(dir / "t.zip", [](const std::string& name) { return name == "sub/b.png"; });
  ASSERT_TRUE(some);
  EXPECT_EQ(*some, (ZipContents{{"sub/b.png", "xy"}}));
}

// An unreadable or absent archive gives no result at all, which callers can tell apart from an
// archive that merely holds nothing of use.
TEST(ReadZip, RefusesWhatIsNoZip) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteTextFile(dir / "text.zip", "not an archive at all, just words"));
  EXPECT_FALSE(ReadZip(dir / "text.zip"));
  EXPECT_FALSE(ReadZip(dir / "missing.zip"));
}

// ---- theme folder ---------------------------------------------------------------------

class ThemeFolderTest : public ::testing::Test {
 protected:
  // ThemeFolder() returns a reference, so assigning to it redirects the listing and loading code.
  // LoadDefaultImages() then puts the built-in pictures into the tables, the starting point that
  // the IsBuiltInPicture checks rely on.
  void SetUp() override {
    savedFolder_ = ThemeFolder();
    savedSettings_ = gSettings;
    ThemeFolder() = dir_.path();
    LoadDefaultImages();
  }
  // Runs before the members are destroyed, so the shared folder no longer names dir_ when that
  // object goes. The list of installed themes is not reset here; a test that reads it calls
  // ListThemes() first.
  void TearDown() override {
    ThemeFolder() = savedFolder_;
    gSettings = savedSettings_;
    LoadDefaultImages();
  }
  // The file name without .zip is the theme's key: the same string appears in InstalledThemes()
  // and in gSettings.UiTheme.
  std::string Archive(const std::string& key) const { return dir_ / (key + ".zip"); }

  test::ScratchDir dir_;

 private:
  std::string savedFolder_;
  Settings savedSettings_;
};

// Each archive stands for one naming rule. A readable zip without theme.cfg or without a Name gets
// an empty display name, while a file that cannot be read as a zip is still listed, under its own
// key. The Latin-1 byte E9 comes out as the UTF-8 pair C3 A9. The text file and the directory
// called folder.zip are passed over.
TEST_F(ThemeFolderTest, ListsZipFilesWithTheirDisplayNames) {
  const std::string filler(400, 'x');
  WriteZip(Archive("alpha"), {{"theme.cfg", "[Theme]\r\nName=Alpha\r\n"}});
  WriteZip(Archive("long"), {{"theme.cfg", "[Theme]\r\n;" + filler + "\r\nName=Far away\r\n"}});
  WriteZip(Archive("latin"), {{"theme.cfg", "[Theme]\r\nName=Caf\xE9\r\n"}});
  WriteZip(Archive("nocfg"), {{"new_16.png", MakePng(16, 16, 1)}});
  WriteZip(Archive("unnamed"), {{"theme.cfg", "[Icons]\r\nNew=new\r\n"}});
  ASSERT_TRUE(test::WriteTextFile(Archive("broken"), "PK but nothing else of a zip"));
  ASSERT_TRUE(test::WriteTextFile(Archive("empty"), ""));
  ASSERT_TRUE(test::WriteTextFile(dir_ / "notes.txt", "not a theme"));
  std::filesystem::create_directory(Archive("folder"));

  ListThemes();
  const std::map<std::string, std::string> expected = {
      {"alpha", "Alpha"}, {"long", "Far away"}, {"latin", "Caf\xC3\xA9"}, {"nocfg", ""},
      {"unnamed", ""},    {"broken", "broken"}, {"empty", "empty"},
  };
  EXPECT_EQ(InstalledThemes(), expected);
  // Which theme counts as the last one is left open; the test accepts any of the listed keys.
  EXPECT_TRUE(expected.contains(LastListedTheme()));
}

// With no theme to fall back on, LoadTheme() must leave both the setting and the picture tables as
// they were, although handdrawn is not installed here.
TEST_F(ThemeFolderTest, WithoutAFolderNothingChanges) {
  ThemeFolder() = dir_ / "no-such-folder/";
  gSettings.UiTheme = "handdrawn";
  ListThemes();
  LoadTheme(true, true, true);
  EXPECT_TRUE(InstalledThemes().empty());
  EXPECT_EQ(gSettings.UiTheme, "handdrawn");
  for (const auto* table : {&ButtonImages(), &MenuIcons(), &ToolBarIcons()})
    for (const auto& [name, number] : *table) EXPECT_TRUE(IsBuiltInPicture(number)) << name;
}

TEST_F(ThemeFolderTest, LoadsTheSelectedTablesByTheEntryRules) {
  const std::string big = MakePng(64, 64, 10), new16 = MakePng(16, 16, 20), new32 = MakePng(32, 32, 30),
                    new64 = MakePng(64, 64, 40), save = MakePng(20, 20, 50), huge(5 << 20, '\0');
  // Every key leads to a different outcome. New is found in one entry per size, Add names a single
  // file for all sizes, Exit meets an entry with only the PNG signature, Help names an entry that
  // does not exist, and Web names one of 5 << 20 = 5242880 bytes. The lower-case convert must
  // still reach the Convert button.
  WriteZip(Archive("ink"), {{"theme.cfg",
                             "[Theme]\r\nName=Ink\r\n[Buttons]\r\nconvert=big.png\r\n"
                             "[Icons]\r\nNew=new\r\nAdd=save.PNG\r\nExit=bad\r\nHelp=help\r\nWeb=huge\r\n"},
                            {"big.png", big},
                            {"new_16.png", new16},
                            {"new_32.png", new32},
                            {"new_64.png", new64},
                            {"save.PNG", save},
                            {"bad_16.png", "\x89PNG\r\n\x1a\n but broken"},
                            {"huge_16.png", huge}});
  gSettings.UiTheme = "ink";
  // Size code 2 means 32 pixels for the toolbar. The menus stay at 16, so the same value new leads
  // to new_16.png there and to new_32.png in the toolbar.
  gSettings.UiSize = 2;
  LoadTheme(true, true, true);

  EXPECT_EQ(Held(ButtonImages().at("Convert")), big);
  EXPECT_EQ(Held(MenuIcons().at("New")), new16);
  EXPECT_EQ(Held(ToolBarIcons().at("New")), new32);
  // The 20 x 20 picture lands unchanged in both tables: a named file is neither measured against
  // the wanted size nor scaled.
  EXPECT_EQ(Held(MenuIcons().at("Add")), save);
  EXPECT_EQ(Held(ToolBarIcons().at("Add")), save);
  // No entry, no valid PNG, an oversized entry, no key: the built-in picture stays.
  for (const char* name : {"Exit", "Help", "Web", "Copy"}) {
    EXPECT_TRUE(IsBuiltInPicture(MenuIcons().at(name))) << name;
    EXPECT_TRUE(IsBuiltInPicture(ToolBarIcons().at(name))) << name;
  }
  EXPECT_TRUE(IsBuiltInPicture(ButtonImages().at("InFiles")));

  // A new icon size reloads the toolbar only.
  gSettings.UiSize = 4;
  // Only the last flag is set, so the toolbar now takes new_64.png for size code 4 while the menu
  // and button tables keep what the first load gave them.
  LoadTheme(false, false, true);
  EXPECT_EQ(Held(ToolBarIcons().at("New")), new64);
  EXPECT_EQ(Held(MenuIcons().at("New")), new16);
  EXPECT_EQ(Held(ButtonImages().at("Convert")), big);
  EXPECT_EQ(gSettings.UiTheme, "ink");
}

// A theme that is not in the list is replaced by the last one listed, and LoadTheme() writes that
// key back to the setting. The two archives hold different grey levels, 60 and 70, so the loaded
// picture shows which of them was really used. The listing must run first, since the fallback
// comes from it.
TEST_F(ThemeFolderTest, ADeletedThemeFallsBackToTheLastListed) {
  const std::map<std::string, std::string> pictures = {{"one", MakePng(16, 16, 60)}, {"two", MakePng(16, 16, 70)}};
  for (const auto& [key, png] : pictures)
    WriteZip(Archive(key), {{"theme.cfg", "[Theme]\r\nName=" + key + "\r\n[Icons]\r\nNew=new\r\n"}, {"new_16.png", png}});
  ListThemes();
  gSettings.UiTheme = "deleted";
  LoadTheme(true, true, true);
  EXPECT_EQ(gSettings.UiTheme, LastListedTheme());
  EXPECT_EQ(Held(MenuIcons().at("New")), pictures.at(LastListedTheme()));
}

// The broken file is still listed, so the fallback for deleted themes does not apply. The setting
// keeps its value and the pictures stay built in, even though a good theme lies in the same
// folder.
TEST_F(ThemeFolderTest, ABrokenArchiveChangesNothing) {
  WriteZip(Archive("good"), {{"theme.cfg", "[Icons]\r\nNew=new\r\n"}, {"new_16.png", MakePng(16, 16, 80)}});
  ASSERT_TRUE(test::WriteTextFile(Archive("broken"), "garbage"));
  ListThemes();
  gSettings.UiTheme = "broken";
  LoadTheme(true, true, true);
  EXPECT_EQ(gSettings.UiTheme, "broken");
  EXPECT_TRUE(IsBuiltInPicture(MenuIcons().at("New")));
}

// ---- the theme the build makes --------------------------------------------------------

TEST_F(ThemeFolderTest, TheBuiltThemeIsCompleteAtEverySize) {
  // Leaves the scratch folder for the data folder that belongs to the built program; TearDown()
  // restores the earlier one. DataFolderFor() is handed a folder ending in a slash, which
  // parent_path() does not supply.
  ThemeFolder() = DataFolderFor(std::filesystem::path(RV_VELINXCMD).parent_path().string() + "/") + "gfx/";
  if (!std::filesystem::exists(ThemeFolder() + "handdrawn.zip")) GTEST_SKIP() << "built without the window layer";
  ListThemes();
  ASSERT_TRUE(InstalledThemes().contains("handdrawn"));
  EXPECT_EQ(InstalledThemes().at("handdrawn"), "Hand-drawn");

  gSettings.UiTheme = "handdrawn";
  // The built-in pictures are restored in every round. Without that, an icon left over from the
  // previous size could hide an entry missing at this one.
  for (int uiSize = 0; uiSize <= 4; ++uiSize) {
    gSettings.UiSize = uiSize;
    LoadDefaultImages();
    LoadTheme(true, true, true);
    const int pixels = IconSize(uiSize);
    for (const auto& [name, number] : MenuIcons()) {
      EXPECT_FALSE(IsBuiltInPicture(number)) << name;
      EXPECT_EQ(PngSize(PicturePng(number)), (PictureSize{16, 16})) << name;
    }
    for (const auto& [name, number] : ToolBarIcons()) {
      EXPECT_FALSE(IsBuiltInPicture(number)) << name;
      EXPECT_EQ(PngSize(PicturePng(number)), (PictureSize{pixels, pixels})) << name;
    }
  }
  // Checked once, on the tables the last round left, because the expected side depends on the
  // button and not on the size code.
  for (const auto& [name, number] : ButtonImages()) {
    const int side = name == "Convert" ? kConvertButtonSize : kInputButtonSize;
    EXPECT_FALSE(IsBuiltInPicture(number)) << name;
    EXPECT_EQ(PngSize(PicturePng(number)), (PictureSize{side, side})) << name;
  }
}

}  // namespace
}  // namespace rv
