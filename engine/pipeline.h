#pragma once
#include <functional>
#include <optional>
#include <string>

// Converting job.InputFile, step by step, into job.OutputFile.
#include "engine/job.h"
#include "engine/outcome.h"
#include "settings/settings.h"

namespace rv {

// Asked with the output path the file would be written to, before anything is written: the
// path to write, or nothing to skip the file. The batch uses it to keep outputs apart.
using OutputClaim = std::function<std::optional<std::string>(const std::string& wanted, std::string& note)>;

// Converted when the file was loaded, converted and saved; otherwise the stage that stopped it.
FileOutcome ConvertCurrentFile(const Settings& s, ConversionJob& job, const OutputClaim& claim = {});

}  // namespace rv
