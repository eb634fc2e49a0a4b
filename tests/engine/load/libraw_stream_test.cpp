// LibRaw's reader with a buffer a seek keeps: every call answers as LibRaw's own file reader does.
#include "engine/load/libraw_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/files.h"

namespace rv {
namespace {

// One call on a reader, and what it answered, as text.
using Step = std::function<std::string(LibRaw_abstract_datastream&)>;

// The answer joins the item count, the bytes of the whole items and the position afterwards, so a
// reader that differs in any of them gives another text. Bytes of an incomplete last item are left
// out: with 3 bytes remaining, 4 items of 2 give one item and 2 bytes. The spare byte keeps the
// buffer from being empty when size or count is 0.
std::string Read(LibRaw_abstract_datastream& s, size_t size, size_t count) {
  std::vector<char> buffer(size * count + 1);
  const int items = s.read(buffer.data(), size, count);
  return "read " + std::to_string(items) + " " + std::string(buffer.data(), items > 0 ? size * items : 0) + " at " +
         std::to_string(s.tell());
}

TEST(LibRawFileStream, AnswersAsLibRawsOwnReader) {
#ifdef LIBRAW_NO_IOSTREAMS_DATASTREAM
  GTEST_SKIP() << "this LibRaw has no iostream reader: LibRaw's stdio reader is used as it is";
#else
  test::ScratchDir dir;
  // Text first (for the line and number readers), then three buffers' worth and a bit.
  ASSERT_TRUE(test::WriteRandomBytes(dir / "random.bin", 200000, 11));
  test::Bytes bytes = test::ReadFileBytes(dir / "random.bin");
  // These 20 bytes go in front of the random ones, which makes the file 200020 bytes long.
  const std::string text = "123 4.5\nsecond line\n";
  bytes.insert(bytes.begin(), text.begin(), text.end());
  ASSERT_TRUE(test::WriteFileBytes(dir / "data.bin", bytes));

  // The steps form one session: each starts where the one before left the reader, so moving or
  // removing one changes what the later ones test. The seeks go back a little as well as far, as
  // from 70100 to 69990, and one to -1 has to be refused in the same way by both readers. The last
  // reads run past the end of the file.
  const std::vector<Step> steps = {
      [](auto& s) {
        int n = 0;
        const int got = s.scanf_one("%d", &n);
        return "int " + std::to_string(got) + " " + std::to_string(n);
      },
      [](auto& s) {
        float x = 0;
        const int got = s.scanf_one("%f", &x);
        return "float " + std::to_string(got) + " " + std::to_string(x);
      },
      [](auto& s) { return "char " + std::to_string(s.get_char()); },
      [](auto& s) {
        char line[64] = {};
        return std::string("line ") + (s.gets(line, sizeof line) ? line : "(none)") + " at " + std::to_string(s.tell());
      },
      [](auto& s) { return Read(s, 1, 5); },
      [](auto& s) { return Read(s, 1, 8191); },
      [](auto& s) { return Read(s, 2, 35000); },  // more than a buffer at once
      [](auto& s) { return "seek " + std::to_string(s.seek(10, SEEK_SET)) + " " + Read(s, 4, 3); },
      [](auto& s) { return "seek " + std::to_string(s.seek(-7, SEEK_CUR)) + " " + Read(s, 1, 9); },
      [](auto& s) { return "seek " + std::to_string(s.seek(70000, SEEK_SET)) + " " + Read(s, 1, 100); },
      [](auto& s) { return "seek " + std::to_string(s.seek(69990, SEEK_SET)) + " " + Read(s, 1, 20); },
      [](auto& s) { return "seek " + std::to_string(s.seek(-1, SEEK_SET)) + " at " + std::to_string(s.tell()); },
      [](auto& s) { return "seek " + std::to_string(s.seek(-3, SEEK_END)) + " " + Read(s, 2, 4); },
      [](auto& s) { return "eof " + std::to_string(s.eof()) + " " + Read(s, 1, 4) + " char " + std::to_string(s.get_char()); },
      [](auto& s) { return "size " + std::to_string(s.size()) + " name " + s.fname(); },
  };
  // Both readers open the same path, since the last step compares the names they report as well.
  LibRaw_file_datastream theirs((dir / "data.bin").c_str());
  LibRawFileStream ours(dir / "data.bin");
  ASSERT_TRUE(theirs.valid());
  ASSERT_TRUE(ours.valid());
  // Each reader keeps its own position, so it does not matter which of the two calls runs first.
  // After a mismatch the loop goes on, and later steps may then differ merely because the
  // positions already do.
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i](ours), steps[i](theirs)) << "step " << i;
#endif
}

TEST(LibRawFileStream, AMissingFileIsNotValid) {
  test::ScratchDir dir;
  LibRawFileStream missing(dir / "missing.cr2");
  EXPECT_FALSE(missing.valid());
}

}  // namespace
}  // namespace rv
