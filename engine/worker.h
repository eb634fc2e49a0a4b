#pragma once
// The conversion worker thread, and the one file's round that it shares with the batch's
// worker processes.
#include "engine/finish/finish_output.h"
#include "engine/job.h"
#include "engine/outcome.h"
#include "settings/settings.h"

namespace rv {

// Converts job.InputFile (ConvertCurrentFile with claim) and sets the file date of a converted
// file. With debug, the file's block of the debug report goes through PrintLine: "Processing:",
// "File Format:", "Loaded:", then "[OK] Saving As: ..." or "[ERROR] Unable to convert the file!".
FileOutcome ConvertAndReport(const Settings& s, ConversionJob& job, bool debug, const OutputClaim& claim = {});

// Converts every entry of gInputFiles with gSettings and gJob while
// gProgress.KeepRunning is set, then stores ConvertedCount. Returns 0.
// Prints (through PrintLine) only in a command-line run with LogMode "DEBUG".
int ConversionWorker();

}  // namespace rv
