#include "engine/pipeline.h"

#include "engine/finish/finish_output.h"
#include "engine/load/heard_load.h"
#include "engine/finish/metadata.h"
#include "engine/finish/metadata_copy.h"
#include "engine/finish/output.h"
#include "engine/finish/preview_copy.h"
#include "engine/finish/save.h"
#include "engine/steps/steps.h"
#include "naming/filename_mask.h"

namespace rv {

FileOutcome ConvertCurrentFile(const Settings& s, ConversionJob& job, const OutputClaim& claim) {
  // The camera's JPEG as it is stored, when no step would change it.
  if (std::optional<FileOutcome> copied = CopyPreviewStep(s, job, claim)) return std::move(*copied);
  // What the load took goes with every outcome, for the debug report.
  std::string loaded;
  const auto withLoad = [&loaded](FileOutcome outcome) {
    outcome.loaded = loaded;
    return outcome;
  };

  Image image;
  if (FileOutcome outcome = LoadHeard(job.InputFile, s, image, &loaded); !outcome) return withLoad(std::move(outcome));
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
  if (!image) return withLoad(FileOutcome::Failed(FileStage::Step, "a processing step gave no picture"));
  const auto fif = static_cast<FREE_IMAGE_FORMAT>(job.OutputFif);
  return withLoad(FinishOutput(
      s, job, claim, image.Width(), image.Height(),
      [&](const std::string& path, const PostWriteStep& afterWrite) {
        return SaveImageAtomically(fif, image.get(), path, job.SaveFlags, afterWrite);
      },
      {}, image.get()));
}

}  // namespace rv
