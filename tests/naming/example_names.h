#pragma once
// The placeholder values of the naming examples: the first file of a run, /in/IMG_0042.CR2 to jpg.
#include "naming/placeholder_values.h"

namespace rv::test {

inline PlaceholderValues ExampleNames() {
  PlaceholderValues v;
  v.InputFile = "/in/IMG_0042.CR2";
  v.OutputExtension = "jpg";
  v.FileNumber = 1;
  v.RandomNumber = 42;
  v.FrameNumber = 1;
  v.ResultWidth = 640;
  v.ResultHeight = 480;
  v.OutputBpp = 24;
  return v;
}

}  // namespace rv::test
