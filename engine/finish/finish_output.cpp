/*
 * Settles the output's name, checks it, and only then has the writer produce the file, with the
 * metadata and last steps passed along as a callback. The first failure ends the sequence and is
 * returned as the outcome. file.OutputFile must hold the wanted name on entry, and holds the
 * claimed one afterwards.
 */
#include "engine/finish/finish_output.h"

#include "engine/console.h"
#include "engine/finish/metadata_copy.h"
#include "engine/finish/same_file.h"
#include "engine/finish/write_rule.h"

namespace rv {

PostWriteStep StartMetadata(const Settings& s, const ConversionJob& job, const FileTask& task, unsigned width,
                            unsigned height, FIBITMAP* saved, std::vector<std::string>* held) {
  // The step refers to job and held without copying them, so both must outlive it.
  return MetadataWriter(s, job.OutputFif, task.InputFile, width, height,
                        [&job, held](const std::string& line) {
                          if (!job.CommandLineRun || job.LogMode != "DEBUG") return;
                          if (held) held->push_back(line);
                          else PrintLine(line);
                        },
                        saved);
}

FileOutcome FinishOutput(const Settings& s, const ConversionJob& job, const FileTask& task, FileResult& file,
                         const OutputClaim& claim, unsigned width, unsigned height, const OutputWriter& write,
                         const PostWriteStep& lastStep, FIBITMAP* saved, const PostWriteStep* started) {
  std::string note;
  if (claim) {
    // Comes before the checks below, because they must see the name that will really be written. A
    // refusal wins over a path, and no path means skipped.
    const ClaimAnswer answer = claim(file.OutputFile);
    if (!answer.refusal.empty()) return FileOutcome::Failed(FileStage::Save, answer.refusal);
    if (!answer.path) return FileOutcome::Failed(FileStage::Skipped, answer.note);
    file.OutputFile = *answer.path;
    note = answer.note;
  }
  if (WouldOverwriteInput(task.InputFile, file.OutputFile))
    return FileOutcome::Failed(FileStage::Save, "the output would overwrite the input file");
  if (const std::string refusal = RunWriteRule().Refusal(file.OutputFile, task.OutputFolder); !refusal.empty())
    return FileOutcome::Failed(FileStage::Save, refusal);
  if (s.KeepSubfolders && !task.SubFolder.empty()) CreateSubFolders(task.OutputFolder, file.OutputFile);
  // Uses the step the caller already began, if there is one, instead of starting a second.
  const PostWriteStep metadata = started ? *started : StartMetadata(s, job, task, width, height, saved);
  // Metadata goes in first, so lastStep finds it already handled in the temporary file.
  const PostWriteStep afterWrite = [&](const std::string& temporary) {
    if (metadata) metadata(temporary);
    if (lastStep) lastStep(temporary);
  };
  std::string why;
  if (!write(file.OutputFile, afterWrite, why))
    return FileOutcome::Failed(FileStage::Save, "the output file could not be written (" + why + ")");
  FileOutcome done;
  done.note = note;
  done.width = width, done.height = height;
  return done;
}

}  // namespace rv
