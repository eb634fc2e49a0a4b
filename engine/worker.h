#pragma once
// The conversion worker thread.
namespace rv {

// Converts every entry of gInputFiles with gSettings and gJob while
// gProgress.KeepRunning is set, then stores ConvertedCount. Returns 0.
// Prints (through PrintLine) only in a command-line run with LogMode "DEBUG".
int ConversionWorker();

}  // namespace rv
