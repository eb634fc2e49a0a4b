#pragma once
// Converting one file of the run, step by step, into its output file.
#include "engine/file_task.h"
#include "engine/finish/finish_output.h"
#include "engine/job.h"
#include "settings/settings.h"

namespace rv {

// The file's output path, depths and size, and its outcome: converted when it was loaded,
// converted and saved; otherwise the stage that stopped it.
FileResult ConvertCurrentFile(const Settings& s, const ConversionJob& job, const FileTask& task,
                              const OutputClaim& claim = {});

}  // namespace rv
