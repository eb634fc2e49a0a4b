#pragma once
// The conversion worker thread, and the one file's round that it shares with the batch's
// worker processes.
#include "engine/file_task.h"
#include "engine/finish/finish_output.h"
#include "engine/job.h"
#include "engine/outcome.h"
#include "settings/settings.h"

namespace rv {

// Converts the task's file (ConvertCurrentFile with claim) and sets the file date of a converted
// file. With debug, the file's block of the debug report goes through PrintLine: "Processing:",
// "File Format:", "Loaded:", then "[OK] Saving As: ..." or "[ERROR] Unable to convert the file!".
FileResult ConvertAndReport(const Settings& s, const ConversionJob& job, const FileTask& task, bool debug,
                            const OutputClaim& claim = {});

// Converts every entry of gInputFiles with gSettings and gJob while
// gProgress.KeepRunning is set, then stores ConvertedCount. Each converted file advances
// gJob's FileNumber and RandomNumber for the next. Returns 0.
// Prints (through PrintLine) only in a command-line run with LogMode "DEBUG".
int ConversionWorker();

}  // namespace rv
