// Writes a camera-like DNG: the main job's sample on machines without a real RAW
// file, and the large images of the benchmarks.
#include <cstdio>
#include <cstdlib>

#include "support/dng_writer.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: %s OUTPUT.dng [WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  rv::test::DngOptions options;
  options.width = argc == 4 ? static_cast<unsigned>(std::atoi(argv[2])) & ~1u : 640;
  options.height = argc == 4 ? static_cast<unsigned>(std::atoi(argv[3])) & ~1u : 480;
  if (options.width == 0 || options.height == 0) return 2;
  options.withPreview = true;
  return rv::test::WriteDng(argv[1], options) ? 0 : 1;
}
