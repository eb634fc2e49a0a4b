#pragma once
// Converting job.InputFile, step by step, into job.OutputFile.
#include "engine/job.h"
#include "settings/settings.h"

namespace rv {

// True when the file was loaded, converted and saved.
bool ConvertCurrentFile(const Settings& s, ConversionJob& job);

}  // namespace rv
