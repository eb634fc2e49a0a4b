/*
 * Checks WouldOverwriteInput on real files in a scratch folder, with the input under several
 * spellings and links beside paths that lead elsewhere.
 */
#include "engine/finish/same_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "support/files.h"

namespace rv {
namespace {

TEST(WouldOverwriteInput, TheInputItselfInAnyNameButNoOtherFile) {
  test::ScratchDir dir;
  const std::string input = dir / "x.dng";
  ASSERT_TRUE(test::WriteTextFile(input, "raw"));
  ASSERT_TRUE(test::WriteTextFile(dir / "other.jpg", "jpg"));
  std::filesystem::create_symlink(input, dir / "link.dng");
  ASSERT_EQ(link(input.c_str(), (dir / "hard.dng").c_str()), 0);
  // A hard link resolves to no other name, so only the file's identity shows the match. No folder
  // sub is made, so that spelling matches only once its dots are removed.
  const struct { std::string output; bool same; } cases[] = {
      {input, true},
      {dir / "link.dng", true},
      {dir / "hard.dng", true},
      {dir / "./sub/../x.dng", true},
      {dir.path() + "/x.dng", true},  // "//"
      {dir / "other.jpg", false},
      {dir / "x.jpg", false},  // not there yet
  };
  for (const auto& c : cases) EXPECT_EQ(WouldOverwriteInput(input, c.output), c.same) << c.output;
}

}  // namespace
}  // namespace rv
