#pragma once
// The second half of a command-line run: settle the files, check every
// setting, report in debug mode, convert, print the result.

namespace rv {

// Returns the exit code of the run.
int RunSettingsCheck(bool quiet);

}  // namespace rv
