/*
 * Checks the pictures of menus, toolbar and buttons by decoding their PNG bytes with FreeImage, as
 * a window would. A name leads through a table to a number, and the number to the bytes, which
 * SetPicturePng can replace with a theme's picture. That store is shared by the whole process, so
 * the fixture loads the defaults before and after each test. A last test covers the folder where
 * the program finds its data.
 */
#include "shell/core/pictures.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/product.h"
#include "shell/core/data_folder.h"
#include "support/files.h"

namespace rv {
namespace {

// All zeros mean that the bytes didn't decode, so a size check fails without a separate error.
struct Decoded {
  unsigned width = 0, height = 0, bpp = 0;
};

// What the window will see: the bytes decoded as PNG.
Decoded Decode(const PngBytes& png) {
  // FreeImage wants a pointer it could write through, but the bytes are only read here. The stream
  // uses them in place, so they must outlive it.
  FIMEMORY* mem = FreeImage_OpenMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size()));
  FIBITMAP* dib = FreeImage_LoadFromMemory(FIF_PNG, mem);
  Decoded d;
  if (dib) d = {FreeImage_GetWidth(dib), FreeImage_GetHeight(dib), FreeImage_GetBPP(dib)};
  FreeImage_Unload(dib);
  FreeImage_CloseMemory(mem);
  return d;
}

class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without built-in pictures there is nothing to compare, and a skip in SetUp keeps the test
    // body from running.
    if (BuiltInPictureTable().empty()) GTEST_SKIP() << "built without the window layer";
    LoadDefaultImages();
  }
  void TearDown() override { LoadDefaultImages(); }
};

TEST_F(PicturesTest, DefaultsCoverEveryTableAtTheirSizes) {
  for (const auto* table : {&MenuIcons(), &ToolBarIcons()})
    for (const auto& [name, number] : *table) {
      const Decoded d = Decode(PicturePng(number));
      EXPECT_EQ(d.width, 16u) << name;
      EXPECT_EQ(d.height, 16u) << name;
      EXPECT_EQ(d.bpp, 32u) << name;
      EXPECT_TRUE(IsBuiltInPicture(number)) << name;
    }
  for (const auto& [name, number] : ButtonImages()) {
    const unsigned side = name == "Convert" ? 64 : 48;
    const Decoded d = Decode(PicturePng(number));
    EXPECT_EQ(d.width, side) << name;
    EXPECT_EQ(d.height, side) << name;
  }
  const Decoded banner = Decode(PicturePng(kBannerImage));
  EXPECT_EQ(banner.width, 360u);
  EXPECT_EQ(banner.height, 40u);
  EXPECT_EQ(banner.bpp, 24u);
  // No picture has the number 23, and asking for it gives empty bytes, not an error.
  EXPECT_TRUE(PicturePng(23).empty());
}

TEST_F(PicturesTest, ToolbarAndMenuStartWithTheSamePictures) {
  for (const auto& [name, number] : ToolBarIcons())
    EXPECT_EQ(PicturePng(number), PicturePng(MenuIcons().at(name))) << name;
}

TEST_F(PicturesTest, SquaresAtTheAskedSize) {
  const int help = ToolBarIcons().at("Help");
  for (int pixels : {16, 24, 32, 48, 64}) {
    // Built-in pictures come drawn at the size rather than scaled up.
    const PngBytes png = PicturePng(help, pixels);
    EXPECT_EQ(png, BuiltInPicture("Help", pixels)) << pixels;
    EXPECT_EQ(Decode(png).width, static_cast<unsigned>(pixels));
  }
  // A theme picture of another size is rescaled, one of that size is kept as it is.
  const PngBytes themed = BuiltInPicture("Banner", kBannerWidth);
  // The banner is 360 x 40, far from square, and must still come out as 32 x 32 below.
  ASSERT_TRUE(SetPicturePng(help, themed));
  EXPECT_FALSE(IsBuiltInPicture(help));
  const Decoded scaled = Decode(PicturePng(help, 32));
  EXPECT_EQ(scaled.width, 32u);
  EXPECT_EQ(scaled.height, 32u);
  const PngBytes square = BuiltInPicture("Web", 24);
  ASSERT_TRUE(SetPicturePng(help, square));
  // The bytes are equal, not just the size: a picture that already fits isn't encoded again.
  EXPECT_EQ(PicturePng(help, 24), square);
  EXPECT_TRUE(PicturePng(23, 16).empty());
}

TEST_F(PicturesTest, RefusesWhatDoesNotDecode) {
  const int number = MenuIcons().at("New");
  const PngBytes before = PicturePng(number);
  PngBytes truncated = BuiltInPicture("Web", 64);
  truncated.resize(truncated.size() / 2);
  // A valid header that claims a bitmap far larger than any icon.
  PngBytes giant = BuiltInPicture("Web", 16);
  // Bytes 16 to 19 of a PNG hold its width, highest byte first, so this claims 0x4000 = 16384
  // pixels while the height stays 16.
  giant[16] = 0, giant[17] = 0, giant[18] = 0x40, giant[19] = 0;
  const PngBytes cases[] = {{}, {'n', 'o', 'p', 'e'}, truncated, giant};
  for (const PngBytes& png : cases) {
    EXPECT_FALSE(SetPicturePng(number, png));
    // A refused picture must leave the former one in place, or the menu entry would lose its icon.
    EXPECT_EQ(PicturePng(number), before);
  }
  // The size is read from the header alone, so it can be known before anything is decoded.
  EXPECT_EQ(PngSize(giant), (PictureSize{0x4000, 16}));
  EXPECT_EQ(PngSize({'n', 'o'}), PictureSize{});
}

TEST(DataFolder, BuildTreeOrShareFolder) {
  test::ScratchDir dir;
  const std::string bin = dir / "bin/";
  std::filesystem::create_directories(bin);
  EXPECT_EQ(DataFolderFor(bin), dir / "share/velinx/");
  // A CMakeCache.txt beside the program marks a build tree, where the data lies in that same
  // folder. Without it the data is looked for in share/velinx next to bin.
  ASSERT_TRUE(test::WriteTextFile(bin + "CMakeCache.txt", "# cache\n"));
  EXPECT_EQ(DataFolderFor(bin), bin);
  EXPECT_EQ(ManualPath(), DataFolder() + "velinx.html");
}

}  // namespace
}  // namespace rv
