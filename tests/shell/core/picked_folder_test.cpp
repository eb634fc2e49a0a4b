// A folder picker's answer: kept when the folder was there, undone when the picker made it.
#include "shell/core/picked_folder.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/files.h"

namespace rv::shell {
namespace {

namespace fs = std::filesystem;

TEST(PickedFolder, OnlyAFolderThatWasThereIsKept) {
  test::ScratchDir dir;
  const auto opened = fs::file_time_type::clock::now();
  // Made while the picker was open (dated after its opening, whatever the clock's grain).
  const auto madeByPicker = [&](const std::string& path) {
    fs::create_directories(path);
    fs::last_write_time(path, opened + std::chrono::seconds(1));
  };
  const std::string before = dir / "card/";
  fs::create_directories(before);
  fs::last_write_time(before, opened - std::chrono::seconds(5));
  EXPECT_EQ(SettlePickedFolder(before, opened), PickedFolder::Existing);
  EXPECT_TRUE(fs::is_directory(before));

  const std::string typed = dir / "card/day";
  madeByPicker(typed);
  EXPECT_EQ(SettlePickedFolder(typed, opened), PickedFolder::Undone);
  EXPECT_FALSE(fs::exists(typed)) << "the folder the picker made is removed again";
  EXPECT_TRUE(fs::is_directory(before));

  // New but not empty: somebody put files there meanwhile; nothing is removed.
  const std::string filled = dir / "filled";
  madeByPicker(filled);
  ASSERT_TRUE(test::WriteTextFile(filled + "/a.cr2", "raw"));
  fs::last_write_time(filled, opened + std::chrono::seconds(1));
  EXPECT_EQ(SettlePickedFolder(filled, opened), PickedFolder::Existing);

  for (const std::string& missing : {dir / "never", filled + "/a.cr2", std::string()})
    EXPECT_EQ(SettlePickedFolder(missing, opened), PickedFolder::Missing) << missing;
}

}  // namespace
}  // namespace rv::shell
