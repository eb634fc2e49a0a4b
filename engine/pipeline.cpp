#include "engine/pipeline.h"

#include "engine/load.h"
#include "engine/console.h"
#include "engine/metadata.h"
#include "engine/metadata_copy.h"
#include "engine/output.h"
#include "engine/save.h"
#include "engine/steps/steps.h"
#include "naming/filename_mask.h"

namespace rv {

FileOutcome ConvertCurrentFile(const Settings& s, ConversionJob& job, const OutputClaim& claim) {
  Image image = LoadInputImage(job.InputFile, s);
  if (!image || image.Width() == 0 || image.Height() == 0)
    return FileOutcome::Failed(FileStage::Load, "not a RAW or JPEG file");
  const MetadataHolder metadata(image.get());
  job.SourceBpp = static_cast<int32_t>(image.Bpp());

  image = RotateStep(std::move(image), s);
  int w = static_cast<int>(image.Width()), h = static_cast<int>(image.Height());
  image = ResizeStep(std::move(image), w, h, s);
  w = static_cast<int>(image.Width()), h = static_cast<int>(image.Height());  // the reference size
  image = ToneMapStep(std::move(image), s);
  image = FlipStep(std::move(image), s);
  image = AdjustColorsStep(std::move(image), s);
  image = GreyscaleStep(std::move(image), s);
  image = ThresholdStep(std::move(image), s);
  image = DitherStep(std::move(image), s);
  image = FrameStep(std::move(image), w, h, s);
  job.ResultWidth = w, job.ResultHeight = h, job.FrameNumber = 1;
  image = WatermarkStep(std::move(image), w, h, s, job);
  image = ConvertOutputBpp(std::move(image), job);
  metadata.CopyBackUpright(image.get());  // the loaders turned the pixels upright already
  DropMetadataForNone(image.get(), s);

  job.OutputFile = BuildOutputPath(s, job);
  if (!image) return FileOutcome::Failed(FileStage::Step, "a processing step gave no picture");
  std::string note;
  if (claim) {
    const std::optional<std::string> path = claim(job.OutputFile, note);
    if (!path) return FileOutcome::Failed(FileStage::Skipped, note);
    job.OutputFile = *path;
  }
  if (s.KeepSubfolders && !job.SubFolder.empty()) CreateSubFolders(job.OutputFolder, job.OutputFile);
  const PostWriteStep afterWrite = MetadataWriter(s, job.OutputFif, job.InputFile, image.Width(), image.Height(),
                                                  [&job](const std::string& line) {
                                                    if (job.CommandLineRun && job.LogMode == "DEBUG") PrintLine(line);
                                                  },
                                                  image.get());
  if (!SaveImageAtomically(static_cast<FREE_IMAGE_FORMAT>(job.OutputFif), image.get(), job.OutputFile, job.SaveFlags,
                           afterWrite))
    return FileOutcome::Failed(FileStage::Save, "the output file could not be written");
  FileOutcome done;
  done.note = note;
  done.width = image.Width(), done.height = image.Height();
  return done;
}

}  // namespace rv
