#include "engine/finish/finish_output.h"

#include "engine/console.h"
#include "engine/finish/metadata_copy.h"
#include "engine/finish/same_file.h"

namespace rv {

FileOutcome FinishOutput(const Settings& s, ConversionJob& job, const OutputClaim& claim, unsigned width,
                         unsigned height, const OutputWriter& write, const PostWriteStep& lastStep,
                         FIBITMAP* saved) {
  std::string note;
  if (claim) {
    const std::optional<std::string> path = claim(job.OutputFile, note);
    if (!path) return FileOutcome::Failed(FileStage::Skipped, note);
    job.OutputFile = *path;
  }
  if (WouldOverwriteInput(job.InputFile, job.OutputFile))
    return FileOutcome::Failed(FileStage::Save, "the output would overwrite the input file");
  if (s.KeepSubfolders && !job.SubFolder.empty()) CreateSubFolders(job.OutputFolder, job.OutputFile);
  const PostWriteStep metadata = MetadataWriter(s, job.OutputFif, job.InputFile, width, height,
                                                [&job](const std::string& line) {
                                                  if (job.CommandLineRun && job.LogMode == "DEBUG") PrintLine(line);
                                                },
                                                saved);
  const PostWriteStep afterWrite = [&](const std::string& temporary) {
    if (metadata) metadata(temporary);
    if (lastStep) lastStep(temporary);
  };
  if (!write(job.OutputFile, afterWrite)) return FileOutcome::Failed(FileStage::Save, "the output file could not be written");
  FileOutcome done;
  done.note = note;
  done.width = width, done.height = height;
  return done;
}

}  // namespace rv
