// The one pair of whole-file helpers: the system's reason on failure, the original put back.
#include "engine/whole_file.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include "support/files.h"

namespace rv {
namespace {

// Files may grow to limit bytes while it lives: a longer write fails with EFBIG, as a full
// disk fails with ENOSPC.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) : previous_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int);
};

struct ReadCase {
  const char* name;
  const char* path;  // "" for the scratch folder itself
  const char* why;
};

TEST(WholeFile, ReadingSaysWhyItCannot) {
  test::ScratchDir dir;
  for (const ReadCase& c : {ReadCase{"missing", "missing.jpg", "No such file or directory"},
                            ReadCase{"folder", "", "Is a directory"}, ReadCase{"device", "/dev/null", "not a regular file"}}) {
    const std::string path = c.path[0] == '/' ? c.path : dir / c.path;
    std::vector<uint8_t> bytes = {1};
    std::string why;
    EXPECT_FALSE(ReadWholeFile(path, bytes, why)) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
    EXPECT_TRUE(bytes.empty()) << c.name;
  }
}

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
    const FileSizeLimit limit(4096);
    EXPECT_FALSE(WriteWholeFile(path, longer, why, &original));
  }
  EXPECT_EQ(why, "File too large");
  EXPECT_EQ(test::ReadFileBytes(path), original);
}

}  // namespace
}  // namespace rv
