#pragma once
// The second half of a command-line run: settle the files, check every
// setting, report in debug mode, convert, print the result.

#include <string>

#include "cli/debug_report.h"
#include "engine/job.h"
#include "settings/settings.h"

namespace rv {

// Returns the exit code of the run.
int RunSettingsCheck(bool quiet);

// The output folder of a run: ".." refused, a relative one below the current folder, a "/"
// at its end, and it must exist. Returns the "Error: " text, empty when it is fine.
std::string SettleOutputFolder(ConversionJob& job);

// The checks of a run after its files are known: the output format and its options, then
// every processing setting (the debug report prints them when debug is set). Returns the
// first "Error: " text, empty when all pass.
std::string CheckConversionSettings(const Settings& s, ConversionJob& job, bool debug, WatermarkFontLease& font);

}  // namespace rv
