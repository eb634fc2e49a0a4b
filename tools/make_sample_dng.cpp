// Writes a small camera-like DNG for the main job on machines without a real RAW sample.
#include <cstdio>

#include "support/dng_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.dng\n", argv[0]);
    return 2;
  }
  rv::test::DngOptions options;
  options.width = 640;
  options.height = 480;
  options.withPreview = true;
  return rv::test::WriteDng(argv[1], options) ? 0 : 1;
}
