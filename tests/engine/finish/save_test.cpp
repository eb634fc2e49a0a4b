/*
 * Saves pictures and raw bytes into scratch folders and checks that the target name holds either
 * the complete new file or what it held before. SaveImageAtomically and SaveBytesAtomically go
 * through the same stages: a temporary file is written, an optional step runs on it, and a rename
 * puts it in place. The tests make saves fail at these stages, and the listing from Names then
 * shows whether a temporary file was left behind. CreateSubFolders, which makes the folders for an
 * output path, is checked on its own.
 */
#include "engine/finish/save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/image.h"
#include "support/exif_probe.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/jpeg_fixture.h"

namespace rv {
namespace {

// A directory_iterator gives its entries in no fixed order, so the names are sorted to compare
// equal with an expected list. Hidden files are listed too, so a temporary name with a leading dot
// would show up.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Built on first use and shared by the tests, hence const: a change made by one would reach the
// others.
const Image& Picture() {
  static const Image image(test::MakeGradientBitmap(40, 30));
  return image;
}

TEST(SaveImageAtomically, WritesTheFileAndNothingElse) {
  test::ScratchDir dir;
  ASSERT_TRUE(SaveImageAtomically(FIF_JPEG, Picture().get(), dir / "a.jpg", 90));
  const test::ImageInfo info = test::ReadImageInfo(dir / "a.jpg");
  EXPECT_EQ(info.format, FIF_JPEG);
  EXPECT_EQ(info.width, 40u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jpg"});
}

TEST(SaveImageAtomically, FormatComesFromTheArgumentNotTheName) {
  test::ScratchDir dir;
  ASSERT_TRUE(SaveImageAtomically(FIF_PNG, Picture().get(), dir / "a.jpg", 0));
  EXPECT_EQ(test::ReadImageInfo(dir / "a.jpg").format, FIF_PNG);
}

TEST(SaveImageAtomically, ReplacesAnExistingFileWithTheUsualMode) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteTextFile(dir / "a.jpg", "old"));
  ASSERT_TRUE(SaveImageAtomically(FIF_JPEG, Picture().get(), dir / "a.jpg", 90));
  EXPECT_EQ(test::ReadImageInfo(dir / "a.jpg").format, FIF_JPEG);
  // The mask can only be read by setting it, so the old one is put back at once. With a mask of
  // 022 the file must have mode 0644; a temporary file made by mkstemp and merely renamed would
  // have 0600.
  const mode_t mask = umask(022);
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat((dir / "a.jpg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(SaveImageAtomically, FailedSaveLeavesTheOldFileAndNoTemporary) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteTextFile(dir / "a.jpg", "old"));
  const Image deep(FreeImage_ConvertToRGB16(Picture().get()));  // the JPEG writer refuses 48 bits
  EXPECT_FALSE(SaveImageAtomically(FIF_JPEG, deep.get(), dir / "a.jpg", 90));
  EXPECT_EQ(test::ReadFileBytes(dir / "a.jpg"), (test::Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jpg"});
  EXPECT_FALSE(SaveImageAtomically(FIF_JPEG, nullptr, dir / "b.jpg", 90));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jpg"});
}

TEST(SaveImageAtomically, TargetThatIsAFolderFailsCleanly) {
  test::ScratchDir dir;
  std::filesystem::create_directory(dir / "a.jpg");
  // The file inside keeps the folder from being empty, so a plain remove of the target could not
  // clear the way for the rename.
  ASSERT_TRUE(test::WriteTextFile(dir / "a.jpg/keep", "x"));
  EXPECT_FALSE(SaveImageAtomically(FIF_JPEG, Picture().get(), dir / "a.jpg", 90));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jpg"});
}

TEST(SaveImageAtomically, UnwritablePlacesFail) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteTextFile(dir / "file", "x"));
  // The folder is absent, its place is taken by a plain file, or it is /proc, where even root
  // cannot create a file.
  for (const std::string& path : {dir / "missing/a.jpg", dir / "file/a.jpg", std::string("/proc/a.jpg")})
    EXPECT_FALSE(SaveImageAtomically(FIF_JPEG, Picture().get(), path, 90)) << path;
}

TEST(SaveImageAtomically, ReadOnlyFolderFails) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  test::ScratchDir dir;
  std::filesystem::create_directory(dir / "ro");
  chmod((dir / "ro").c_str(), 0555);
  EXPECT_FALSE(SaveImageAtomically(FIF_JPEG, Picture().get(), dir / "ro/a.jpg", 90));
  // Removing an entry needs write permission on its folder, so the mode is restored to let the
  // scratch folder be deleted with whatever is in it.
  chmod((dir / "ro").c_str(), 0755);
}

TEST(SaveImageAtomically, LongFileNameStillWorks) {
  test::ScratchDir dir;
  // The name has 250 + 4 = 254 bytes, one short of the 255 that Linux file systems commonly allow,
  // so a temporary name made by adding two characters to it would be refused.
  const std::string name = std::string(250, 'n') + ".jpg";
  ASSERT_TRUE(SaveImageAtomically(FIF_JPEG, Picture().get(), dir / name, 90));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{name});
}

TEST(SaveBytesAtomically, WritesTheBytesAsTheyAreAfterTheStepOnTheTemporaryFile) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteTextFile(dir / "a.jpg", "old"));
  const std::vector<uint8_t> bytes = {0xFF, 0xD8, 0x00, 0x01, 0xFF, 0xD9};
  std::string seenPath;
  test::Bytes seenBytes;
  // The step gets the temporary path while the old file still has the target name. It must be able
  // to read the full content there, so nothing may be waiting in a write buffer.
  ASSERT_TRUE(SaveBytesAtomically(bytes, dir / "a.jpg", [&](const std::string& temporary) {
    seenPath = temporary;
    seenBytes = test::ReadFileBytes(temporary);
    EXPECT_EQ(test::ReadFileBytes(dir / "a.jpg"), (test::Bytes{'o', 'l', 'd'})) << "not yet renamed";
  }));
  EXPECT_NE(seenPath, dir / "a.jpg");
  EXPECT_EQ(seenBytes, bytes);
  EXPECT_EQ(test::ReadFileBytes(dir / "a.jpg"), bytes);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jpg"});
  // a.jpg is a plain file by now, so the path with a slash at its end asks for a folder that does
  // not exist.
  for (const std::string& path : {dir / "missing/a.jpg", dir / "a.jpg/", std::string("/proc/a.jpg")})
    EXPECT_FALSE(SaveBytesAtomically(bytes, path)) << path;
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jpg"});
}

// A save that fails says why in the system's words, and leaves nothing behind.
TEST(SaveAtomically, AFailedWriteCarriesTheSystemsReason) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteTextFile(dir / "a.jpg", "old"));
  // The picture at quality 100 and the 20000 bytes must both outgrow the 4096 bytes allowed below,
  // or the saves would succeed.
  const Image big(test::MakeGradientBitmap(400, 300));
  const std::vector<uint8_t> bytes(20000, 0xFF);
  std::string imageWhy, bytesWhy;
  {
    // The braces end the limit before the checks and the save that follow.
    const test::FileSizeLimit limit(4096);
    EXPECT_FALSE(SaveImageAtomically(FIF_JPEG, big.get(), dir / "a.jpg", 100, {}, &imageWhy));
    EXPECT_FALSE(SaveBytesAtomically(bytes, dir / "a.jpg", {}, &bytesWhy));
  }
  EXPECT_EQ(imageWhy, "File too large");
  EXPECT_EQ(bytesWhy, "File too large");
  std::string why;
  EXPECT_FALSE(SaveImageAtomically(FIF_JPEG, Picture().get(), dir / "missing/a.jpg", 90, {}, &why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_EQ(test::ReadFileBytes(dir / "a.jpg"), (test::Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jpg"});
}

// A step after the write that leaves a file unfit to keep fails the save with its words.
TEST(SaveAtomically, AStepThatThrowsFailsTheSave) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteTextFile(dir / "a.jpg", "old"));
  // A step reports failure by throwing. The save has to catch that, drop the temporary file and
  // hand on the text of what(); the second call below passes no string for the reason, which must
  // work too.
  const PostWriteStep broken = [](const std::string&) { throw std::runtime_error("the orientation cannot be written"); };
  std::string why;
  EXPECT_FALSE(SaveBytesAtomically({0xFF, 0xD8, 0xFF, 0xD9}, dir / "a.jpg", broken, &why));
  EXPECT_EQ(why, "the orientation cannot be written");
  EXPECT_FALSE(SaveImageAtomically(FIF_JPEG, Picture().get(), dir / "a.jpg", 90, broken));
  EXPECT_EQ(test::ReadFileBytes(dir / "a.jpg"), (test::Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jpg"});
}

TEST(CreateSubFolders, CreatesOnlyLevelsBelowAnExistingOutputFolder) {
  test::ScratchDir dir;
  std::filesystem::create_directory(dir / "out");
  CreateSubFolders(dir / "out/", dir / "out/a/b/x.jpg");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "out/a/b"));

  // A missing output folder is not made, so a mistyped one does not grow into a new tree.
  CreateSubFolders(dir / "missing/", dir / "missing/a/x.jpg");
  EXPECT_FALSE(test::FileExists(dir / "missing"));
  // This path begins with the text of the output folder but leaves it through "..", so comparing
  // prefixes alone would accept it.
  CreateSubFolders(dir / "out/", dir / "out/../elsewhere/x.jpg");
  EXPECT_FALSE(test::FileExists(dir / "elsewhere"));
  CreateSubFolders(dir / "out/", dir / "other/x.jpg");
  EXPECT_FALSE(test::FileExists(dir / "other"));
}

}  // namespace
}  // namespace rv
