/*
 * Checks how a saved file gets its date: local seconds are turned into UTC, and ApplyFileTimestamp
 * then leaves the output's date, copies the input's or sets a custom one. The fixture gives input
 * and output different, known access and write times, so each test can tell from a plain stat
 * where the result came from. Time zones are set for a scope, since the conversion depends on the
 * process's zone.
 */
#include "engine/finish/file_date.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "support/exif_probe.h"
#include "support/files.h"
#include "support/time_zone.h"

namespace rv {
namespace {

using test::ScopedTimeZone;

void SetTimes(const std::string& path, time_t atime, time_t mtime, long mtimeNanos = 0) {
  // utimensat takes the access time first and the write time second.
  const timespec times[2] = {{atime, 0}, {mtime, mtimeNanos}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct stat StatOf(const std::string& path) {
  // Zeroed first, so a failed stat gives times of 0, which match none of the expected dates.
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

TEST(LocalSecondsToUtc, GoesThroughTheLocalTimeZone) {
  // POSIX zone strings count westwards: "UTC-2" is two hours ahead of UTC, so 7200 is subtracted,
  // and "UTC+5" is five hours behind, so 18000 is added.
  const struct { const char* zone; int64_t local; time_t utc; } cases[] = {
      {"UTC0", 0, 0},
      {"UTC-2", 0, -7200},                 // UTC+2: local midnight 1970 is 22:00 UTC the day before
      {"UTC-2", 1700000000, 1699992800},
      {"UTC+5", 1700000000, 1700018000},   // UTC-5
  };
  for (const auto& c : cases) {
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(LocalSecondsToUtc(c.local), c.utc) << c.zone << " " << c.local;
  }
}

class ApplyFileTimestampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::WriteTextFile(input_, "in"));
    ASSERT_TRUE(test::WriteTextFile(output_, "out"));
    // The 0.7 seconds show whether the copy drops the fraction or rounds it up to the next second.
    SetTimes(input_, 1500000000, 1600000000, 700000000);
    SetTimes(output_, 1400000000, 1650000000, 0);
  }
  test::ScratchDir dir_;
  const std::string input_ = dir_ / "in.nef", output_ = dir_ / "out.jpg";
};

TEST_F(ApplyFileTimestampTest, CurrentLeavesTheDatesAlone) {
  Settings s = test::CommandLineSettings();
  s.FileTimestamp = 0;
  ApplyFileTimestamp(s, input_, output_);
  EXPECT_EQ(StatOf(output_).st_mtim.tv_sec, 1650000000);
}

TEST_F(ApplyFileTimestampTest, OriginalCopiesTheInputsLastWriteToTheSecond) {
  Settings s = test::CommandLineSettings();
  s.FileTimestamp = 1;
  ApplyFileTimestamp(s, input_, output_);
  const struct stat st = StatOf(output_);
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 0);
  EXPECT_EQ(st.st_atim.tv_sec, 1400000000);  // last access untouched
}

TEST_F(ApplyFileTimestampTest, CustomIsLocalTime) {
  ScopedTimeZone zone("UTC-2");
  Settings s = test::CommandLineSettings();
  s.FileTimestamp = 2;
  s.CustomTimestamp = 1700000000;
  ApplyFileTimestamp(s, input_, output_);
  EXPECT_EQ(StatOf(output_).st_mtim.tv_sec, 1699992800);
  EXPECT_EQ(StatOf(output_).st_atim.tv_sec, 1400000000);
}

TEST_F(ApplyFileTimestampTest, FailuresAreIgnored) {
  Settings s = test::CommandLineSettings();
  s.FileTimestamp = 1;
  ApplyFileTimestamp(s, dir_ / "missing", output_);
  EXPECT_EQ(StatOf(output_).st_mtim.tv_sec, 1650000000);
  // A missing output must not be created by the attempt to date it.
  ApplyFileTimestamp(s, input_, dir_ / "missing.jpg");
  EXPECT_FALSE(test::FileExists(dir_ / "missing.jpg"));
}

}  // namespace
}  // namespace rv
