/*
 * Runs one file through a fixed chain of steps, each taking the image by move and handing back its
 * replacement, then lets FinishOutput write the last one. A stored preview that needs no change
 * ends the work before the load. A step that fails shows up as a missing image, which travels down
 * the chain and is caught once, just before saving.
 */
#include "engine/pipeline.h"

#include "engine/finish/finish_output.h"
#include "engine/load/heard_load.h"
#include "engine/finish/metadata.h"
#include "engine/finish/metadata_copy.h"
#include "engine/finish/output.h"
#include "engine/finish/preview_copy.h"
#include "engine/finish/save.h"
#include "engine/steps/steps.h"

namespace rv {

FileResult ConvertCurrentFile(const Settings& s, const ConversionJob& job, const FileTask& task,
                              const OutputClaim& claim) {
  // The camera's JPEG as it is stored, when no step would change it.
  if (std::optional<FileResult> copied = CopyPreviewStep(s, job, task, claim)) return std::move(*copied);
  FileResult file;
  file.OutputBpp = job.OutputBpp;  // what %bpp% says until the bit-depth step settles it
  // What the load took goes with every outcome, for the debug report.
  std::string loaded;
  // Captures by reference, so it sees the text LoadHeard writes later. It moves file out, so call
  // it only as part of a return.
  const auto done = [&](FileOutcome outcome) {
    outcome.loaded = loaded;
    file.outcome = std::move(outcome);
    return std::move(file);
  };

  Image image;
  if (FileOutcome outcome = LoadHeard(task.InputFile, s, image, &loaded); !outcome) return done(std::move(outcome));
  // Built from the image as loaded, before the steps replace it.
  const MetadataHolder metadata(image.get());
  file.SourceBpp = static_cast<int32_t>(image.Bpp());

  image = RotateStep(std::move(image), s);
  int w = static_cast<int>(image.Width()), h = static_cast<int>(image.Height());
  image = ResizeStep(std::move(image), w, h, s);
  // Read again after the resize: a solid frame gives no picture when w x h differs from the image.
  w = static_cast<int>(image.Width()), h = static_cast<int>(image.Height());  // the reference size
  image = ToneMapStep(std::move(image), s);
  image = FlipStep(std::move(image), s);
  image = AdjustColorsStep(std::move(image), s);
  image = GreyscaleStep(std::move(image), s);
  image = ThresholdStep(std::move(image), s);
  image = DitherStep(std::move(image), s);
  image = FrameStep(std::move(image), w, h, s);
  // Set before the watermark because NamingValues reads its values from file.
  file.ResultWidth = w, file.ResultHeight = h, file.FrameNumber = 1;
  image = WatermarkStep(std::move(image), w, h, s, NamingValues(job, task, file));
  image = ConvertOutputBpp(std::move(image), job, file);
  metadata.CopyBackUpright(image.get());  // the loaders turned the pixels upright already
  DropMetadataForNone(image.get(), s);

  // Follows ConvertOutputBpp so the name can use the settled depth, and precedes the check so a
  // failed step still reports its path.
  file.OutputFile = OutputPathOf(s, job, task, file);
  if (!image) return done(FileOutcome::Failed(FileStage::Step, "a processing step gave no picture"));
  const auto fif = static_cast<FREE_IMAGE_FORMAT>(job.OutputFif);
  FileOutcome outcome = FinishOutput(
      s, job, task, file, claim, image.Width(), image.Height(),
      [&](const std::string& path, const PostWriteStep& afterWrite, std::string& why) {
        return SaveImageAtomically(fif, image.get(), path, job.SaveFlags, afterWrite, &why);
      },
      {}, image.get());
  return done(std::move(outcome));
}

}  // namespace rv
