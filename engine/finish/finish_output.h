#pragma once
// The end of every conversion, whatever made the bytes: the output's name, the checks on it,
// the write through a temporary file with the metadata writer, and the rename.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_task.h"
#include "engine/finish/claim.h"
#include "engine/job.h"
#include "engine/outcome.h"
#include "engine/finish/save.h"
#include "settings/settings.h"

namespace rv {


// Writes the output to path, running afterWrite on the temporary file before the rename;
// false with the system's reason in why.
using OutputWriter = std::function<bool(const std::string& path, const PostWriteStep& afterWrite, std::string& why)>;

// file.OutputFile as the mask gave it, settled by claim; never the input file itself, a file
// the run reads (RunWriteRule) or a file outside the task's output folder; kept
// sub-folders made; then written by write with the metadata of the Metadata setting for a
// width x height picture (saved: the picture FreeImage writes, whose own tags fill gaps),
// and lastStep after it on the temporary file.
// started: the metadata step StartMetadata made for this width x height, if the caller began it.
FileOutcome FinishOutput(const Settings& s, const ConversionJob& job, const FileTask& task, FileResult& file,
                         const OutputClaim& claim, unsigned width, unsigned height, const OutputWriter& write,
                         const PostWriteStep& lastStep = {}, FIBITMAP* saved = nullptr,
                         const PostWriteStep* started = nullptr);

// The metadata step FinishOutput makes for a width x height picture, made now: with ALL the
// input's metadata is read on a thread of its own from here on, while the caller works on.
// The debug lines it says go to held when given, for the caller to print.
PostWriteStep StartMetadata(const Settings& s, const ConversionJob& job, const FileTask& task, unsigned width,
                            unsigned height, FIBITMAP* saved = nullptr, std::vector<std::string>* held = nullptr);

}  // namespace rv
