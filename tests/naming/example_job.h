#pragma once
// The job of the naming examples: the first file of a run, /in/IMG_0042.CR2 to jpg.
#include "engine/job.h"

namespace rv::test {

inline ConversionJob ExampleJob() {
  ConversionJob job;
  job.InputFile = "/in/IMG_0042.CR2";
  job.OutputExtension = "jpg";
  job.OutputFolder = "/out/";
  job.FileNumber = 1;
  job.RandomNumber = 42;
  job.FrameNumber = 1;
  job.ResultWidth = 640;
  job.ResultHeight = 480;
  job.OutputBpp = 24;
  return job;
}

}  // namespace rv::test
