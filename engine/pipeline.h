#pragma once
#include <functional>
#include <optional>
#include <string>

// Converting job.InputFile, step by step, into job.OutputFile.
#include "engine/finish/finish_output.h"
#include "engine/job.h"
#include "engine/outcome.h"
#include "settings/settings.h"

namespace rv {

// Converted when the file was loaded, converted and saved; otherwise the stage that stopped it.
FileOutcome ConvertCurrentFile(const Settings& s, ConversionJob& job, const OutputClaim& claim = {});

}  // namespace rv
