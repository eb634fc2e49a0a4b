// The one pair of whole-file helpers: the system's reason on failure, the original put back.
#include "engine/whole_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/file_size_limit.h"
#include "support/files.h"

namespace rv {
namespace {

struct ReadCase {
  const char* name;
  const char* path;  // "" for the scratch folder itself
  const char* why;
};

TEST(WholeFile, ReadingSaysWhyItCannot) {
  test::ScratchDir dir;
  // The first two reasons are the system's own error texts; the device opens without trouble, so
  // its reason has to come from a check of the file type.
  for (const ReadCase& c : {ReadCase{"missing", "missing.jpg", "No such file or directory"},
                            ReadCase{"folder", "", "Is a directory"}, ReadCase{"device", "/dev/null", "not a regular file"}}) {
    const std::string path = c.path[0] == '/' ? c.path : dir / c.path;
    // Starts with one byte so that the check below proves a failed read empties the buffer.
    std::vector<uint8_t> bytes = {1};
    std::string why;
    EXPECT_FALSE(ReadWholeFile(path, bytes, why)) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
    EXPECT_TRUE(bytes.empty()) << c.name;
  }
}

// The new content is shorter than the old, 5 bytes against 22, so a write that did not truncate
// would leave a tail behind. Mode 0640 shows that the file keeps its permissions.
TEST(WholeFile, WritesReplaceTheContentAndKeepTheMode) {
  test::ScratchDir dir;
  const std::string path = dir / "out.jpg";
  ASSERT_TRUE(test::WriteTextFile(path, "a longer first content"));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  std::string why;
  ASSERT_TRUE(WriteWholeFile(path, std::vector<uint8_t>{'s', 'h', 'o', 'r', 't'}, why)) << why;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes, why));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "short");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(WriteWholeFile(dir / "never_made.jpg", bytes, why));  // the helper edits, never creates
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(test::FileExists(dir / "never_made.jpg"));
}

TEST(WholeFile, AFailedWritePutsTheOriginalBack) {
  test::ScratchDir dir;
  const std::string path = dir / "out.jpg";
  const std::vector<uint8_t> original(1000, 'o'), longer(20000, 'n');
  ASSERT_TRUE(test::WriteFileBytes(path, original));
  std::string why;
  {
    // The limit lies between the two sizes: 20000 bytes cannot be written, but the 1000 original
    // ones still fit when they are put back. The reason reported is that of the failed write, not
    // of the restore.
    const test::FileSizeLimit limit(4096);
    EXPECT_FALSE(WriteWholeFile(path, longer, why, &original));
  }
  EXPECT_EQ(why, "File too large");
  EXPECT_EQ(test::ReadFileBytes(path), original);
}

}  // namespace
}  // namespace rv
