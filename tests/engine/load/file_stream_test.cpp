// The RAW decoder's reader: reads of every size against the file's own bytes, seeks, the end.
#include "engine/load/file_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "support/files.h"

namespace rv {
namespace {

TEST(FileStream, ReadsWhatTheFileHoldsAcrossItsBuffer) {
  test::ScratchDir dir;
  const size_t size = 200000;  // three buffers and a bit
  ASSERT_TRUE(test::WriteRandomBytes(dir / "data.bin", size, 7));
  const test::Bytes want = test::ReadFileBytes(dir / "data.bin");
  FileStream file(dir / "data.bin");
  ASSERT_TRUE(file.IsOpen());
  FreeImageIO io = FileStream::Io();

  // Byte by byte, then reads of growing sizes, one of them larger than the buffer.
  std::vector<uint8_t> got;
  uint8_t byte = 0;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(io.read_proc(&byte, 1, 1, &file), 1u);
    got.push_back(byte);
  }
  for (size_t chunk : {3u, 4096u, 70000u, 65536u}) {
    std::vector<uint8_t> part(chunk);
    ASSERT_EQ(io.read_proc(part.data(), 1, static_cast<unsigned>(chunk), &file), chunk);
    got.insert(got.end(), part.begin(), part.end());
  }
  EXPECT_EQ(io.tell_proc(&file), static_cast<long>(got.size()));
  EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()));

  // Back into an earlier buffer, and from the end.
  ASSERT_EQ(io.seek_proc(&file, 10, SEEK_SET), 0);
  ASSERT_EQ(io.read_proc(&byte, 1, 1, &file), 1u);
  EXPECT_EQ(byte, want[10]);
  ASSERT_EQ(io.seek_proc(&file, 5, SEEK_CUR), 0);
  ASSERT_EQ(io.read_proc(&byte, 1, 1, &file), 1u);
  EXPECT_EQ(byte, want[16]);
  ASSERT_EQ(io.seek_proc(&file, -2, SEEK_END), 0);
  EXPECT_EQ(io.tell_proc(&file), static_cast<long>(size - 2));
  EXPECT_EQ(io.seek_proc(&file, -1, SEEK_SET), -1);

  // At the end only whole items count, as with fread.
  uint16_t words[4] = {};
  ASSERT_EQ(io.seek_proc(&file, -3, SEEK_END), 0);
  EXPECT_EQ(io.read_proc(words, 2, 4, &file), 1u);
  EXPECT_EQ(io.read_proc(words, 2, 4, &file), 0u);
  EXPECT_EQ(io.read_proc(words, 0, 4, &file), 0u);
}

TEST(FileStream, AMissingFileIsNotOpen) {
  test::ScratchDir dir;
  EXPECT_FALSE(FileStream(dir / "missing.cr2").IsOpen());
}

}  // namespace
}  // namespace rv
