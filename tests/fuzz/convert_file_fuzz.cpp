// libFuzzer target: the bytes are an input file, converted the way a command-line run
// converts one: loaded while the decoders are listened to, through the pixel steps and
// the output depth, and saved as JPEG to memory. The first byte picks the RAW mode and
// a few steps, so that the decoders' paths and the steps both see broken pictures.
#include <sanitizer/common_interface_defs.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/load/heard_load.h"
#include "engine/job.h"
#include "engine/finish/metadata.h"
#include "engine/finish/output.h"
#include "engine/steps/steps.h"
#include "formats/format_tables.h"
#include "settings/settings.h"

namespace {

std::string gInputPath;

bool WriteInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(gInputPath.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The listener sends standard error to a memory file during each load: a report must
  // still reach the real one.
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(dup(2))));
  char pattern[] = "/tmp/convert_file_fuzz_XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  gInputPath = pattern;
  rv::FillOutputFormatTable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || !WriteInput(data + 1, size - 1)) return 0;
  const uint8_t pick = data[0];
  rv::Settings s;
  rv::ResetSettings(s, true);
  constexpr int32_t kModes[] = {0, 3, 4, 5, 1, 2};  // AUTO, 24, 48HS, 48, dumps last
  s.RawLoadAs = kModes[(pick & 7) % 6];
  s.DoImageRotation = (pick & 0x08) != 0, s.ImageRotation = 90;
  s.DoImageResize = (pick & 0x10) != 0, s.ImageWidth = 37, s.ImageHeight = 23;
  s.DoImageGreyscale = (pick & 0x20) != 0;
  s.DoImageColorCorrection = (pick & 0x40) != 0, s.ImageBrightness = 20, s.ImageGamma = 1.5;
  s.DoImageDither = (pick & 0x80) != 0;

  rv::ConversionJob job;
  rv::PrepareOutputFormat("jpg", s, job);
  job.OutputExtension = "jpg";
  rv::Image image;
  if (!rv::LoadHeard(gInputPath, s, image)) return 0;
  if (!image || image.Width() == 0 || image.Height() == 0) __builtin_trap();  // converted means a picture
  const rv::MetadataHolder metadata(image.get());
  rv::FileResult file;
  file.SourceBpp = static_cast<int32_t>(image.Bpp());
  image = rv::RotateStep(std::move(image), s);
  image = rv::ResizeStep(std::move(image), static_cast<int>(image.Width()), static_cast<int>(image.Height()), s);
  image = rv::ToneMapStep(std::move(image), s);
  image = rv::AdjustColorsStep(std::move(image), s);
  image = rv::GreyscaleStep(std::move(image), s);
  image = rv::DitherStep(std::move(image), s);
  image = rv::ConvertOutputBpp(std::move(image), job, file);
  metadata.CopyBackUpright(image.get());
  if (!image) return 0;
  FIMEMORY* memory = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(FIF_JPEG, image.get(), memory, job.SaveFlags);
  FreeImage_CloseMemory(memory);
  return 0;
}
