// Where the screenshot mode writes and the size of its reduced copy.
#include "shell/core/screenshot_files.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/files.h"

namespace rv::shell {
namespace {

// A relative result depends on which argument is filled: the second folder counts only when the
// first is empty. The result ends in a slash whether or not the argument did, so a file name can
// be appended directly.
TEST(ScreenshotFolder, UsesAnExistingFolderOrTheWorkingOne) {
  test::ScratchDir scratch;
  const std::string bare = scratch.path().substr(0, scratch.path().size() - 1);
  EXPECT_EQ(ScreenshotFolder(bare, "/nowhere/"), scratch.path());
  EXPECT_EQ(ScreenshotFolder(scratch.path(), "/nowhere/"), scratch.path());
  EXPECT_EQ(ScreenshotFolder("", bare), scratch.path());
  // A named folder that is missing gives an empty result, although the second folder exists. There
  // is no silent move to another place.
  EXPECT_EQ(ScreenshotFolder(scratch / "missing", "/tmp"), "");
  test::WriteTextFile(scratch / "file", "x");
  EXPECT_EQ(ScreenshotFolder(scratch / "file", "/tmp"), "");
  EXPECT_EQ(ScreenshotFolder("", ""), "");
}

// The height is 180 * height / width, rounded: 180 * 3 / 8 = 67.5 gives 68, while 180 * 1 / 1000 =
// 0.18 gives 0. A width of 0 has to return 0 without dividing.
TEST(ReducedScreenshotHeight, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(ReducedScreenshotHeight(510, 285), 101);  // 100.59
  EXPECT_EQ(ReducedScreenshotHeight(8, 3), 68);       // 67.5
  EXPECT_EQ(ReducedScreenshotHeight(360, 1), 1);      // 0.5
  EXPECT_EQ(ReducedScreenshotHeight(1000, 1), 0);     // 0.18
  EXPECT_EQ(ReducedScreenshotHeight(180, 90), 90);
  EXPECT_EQ(ReducedScreenshotHeight(0, 90), 0);
}

TEST(SaveScreenshots, WritesBothJpegFilesWithTheColoursInPlace) {
  test::ScratchDir scratch;
  constexpr int kWidth = 60, kHeight = 30;
  // Left half red, right half blue, so a swapped channel order or a flipped row order shows.
  std::vector<unsigned char> rgb(kWidth * kHeight * 3, 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) rgb[(y * kWidth + x) * 3 + (x < kWidth / 2 ? 0 : 2)] = 255;
  ASSERT_TRUE(SaveScreenshots(rgb.data(), kWidth, kHeight, kWidth * 3, scratch.path()));

  struct Expected {
    const char* name;
    unsigned width, height;
  };
  // The reduced copy is 180 wide whatever the source size, so this 60 x 30 picture grows to 180 x
  // 90.
  for (const Expected& e : {Expected{kScreenshotName, kWidth, kHeight}, Expected{kReducedScreenshotName, 180, 90}}) {
    SCOPED_TRACE(e.name);
    const std::string path = scratch / e.name;
    ASSERT_EQ(FreeImage_GetFileType(path.c_str(), 0), FIF_JPEG);
    FIBITMAP* image = FreeImage_Load(FIF_JPEG, path.c_str(), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(image), e.width);
    EXPECT_EQ(FreeImage_GetHeight(image), e.height);
    RGBQUAD left{}, right{};
    // The samples lie two pixels inside the outer edges, far from the red and blue border, and the
    // limits 200 and 60 leave room for JPEG loss.
    FreeImage_GetPixelColor(image, 2, e.height / 2, &left);
    FreeImage_GetPixelColor(image, e.width - 3, e.height / 2, &right);
    EXPECT_GT(left.rgbRed, 200);
    EXPECT_LT(left.rgbBlue, 60);
    EXPECT_GT(right.rgbBlue, 200);
    EXPECT_LT(right.rgbRed, 60);
    FreeImage_Unload(image);
  }
}

TEST(SaveScreenshots, FailsIntoAMissingFolder) {
  const std::vector<unsigned char> rgb(4 * 4 * 3, 128);
  EXPECT_FALSE(SaveScreenshots(rgb.data(), 4, 4, 12, "/nonexistent-folder-for-screenshots/"));
}

}  // namespace
}  // namespace rv::shell
