#pragma once
// Output formats: the job's writer, depth and save flags, and the depth step.
#include <string>
#include <string_view>

#include "engine/image.h"
#include "engine/file_task.h"
#include "engine/job.h"
#include "settings/settings.h"

namespace rv {

// Fills OutputFif, OutputBpp, SaveFlags and AutoBpp of the job.
void PrepareOutputFormat(std::string_view extension, const Settings& s, ConversionJob& job);
int32_t SaveFlagsFor(std::string_view extension, const Settings& s);
// The settings row of an output format's bit depth: the row whose .format is extension
// (exact) and whose key ends with " BPP"; nullptr for any other extension. The 23
// extensions have one.
const FieldRow* OutputBppField(std::string_view extension);
// The configured bit depth of an output format (its "... BPP" field); 0 when unknown.
int32_t OutputBppSetting(std::string_view extension, const Settings& s);
// The first allowed depth of the extension's OutputFormatTable() entry not below
// SourceBpp, else the largest. An extension without an entry (or with an empty list)
// answers sourceBpp, so the image keeps the depth it was loaded with.
int32_t AutoOutputBpp(std::string_view extension, int32_t sourceBpp);
// The depth a file of sourceBpp bits is saved with: the run's, or AutoOutputBpp when automatic.
int32_t SettledOutputBpp(const ConversionJob& job, int32_t sourceBpp);
// The last pixel step: settles file.OutputBpp from file.SourceBpp and converts.
Image ConvertOutputBpp(Image image, const ConversionJob& job, FileResult& file);

}  // namespace rv
