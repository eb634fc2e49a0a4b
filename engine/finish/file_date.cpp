/*
 * Works out the wanted modification time and sets it on the output, which must already exist.
 */
#include "engine/finish/file_date.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "formats/keywords.h"

namespace rv {

time_t LocalSecondsToUtc(int64_t localSeconds) {
  const time_t asUtc = static_cast<time_t>(localSeconds);
  // Splits the count into calendar fields unshifted; mktime then reads those same fields as local
  // time.
  std::tm broken{};
  gmtime_r(&asUtc, &broken);
  // Lets mktime decide whether daylight saving applied on that date.
  broken.tm_isdst = -1;
  return mktime(&broken);
}

void ApplyFileTimestamp(const Settings& s, const std::string& input, const std::string& output) {
  timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};  // access time untouched
  if (s.FileTimestamp == kTimestampOriginal) {
    struct stat st {};
    if (stat(input.c_str(), &st) != 0) return;
    times[1].tv_sec = st.st_mtim.tv_sec;
  } else if (s.FileTimestamp == kTimestampCustom) {
    times[1].tv_sec = LocalSecondsToUtc(s.CustomTimestamp);
  } else {
    return;
  }
  utimensat(AT_FDCWD, output.c_str(), times, 0);
}

}  // namespace rv
