#pragma once
// The output file's last-write time (Settings.FileTimestamp).
#include <cstdint>
#include <ctime>
#include <string>

#include "settings/settings.h"

namespace rv {

// Seconds since 1970 counted in local time, as a real (UTC) time through the
// local time zone: in UTC+2, 0 gives -7200.
time_t LocalSecondsToUtc(int64_t localSeconds);

// 0 leaves the dates alone; 1 gives output the input's last-write time (whole
// seconds); 2 gives it Settings.CustomTimestamp. The last-access time is kept;
// failures are ignored.
void ApplyFileTimestamp(const Settings& s, const std::string& input, const std::string& output);

}  // namespace rv
