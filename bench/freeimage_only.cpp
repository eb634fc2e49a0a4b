// A program that links FreeImage and, for reading a file, our own reader, and nothing else.
//
//   bench_freeimage_only           prints FreeImage's version: the cheapest start-up
//   bench_freeimage_only RAW_FILE  decodes the file with FreeImage's RAW decoder as the 24-bit
//                                  full decode asks it to (48 bits, camera white balance),
//                                  reading through the same buffer, then quits: the least any
//                                  conversion through that decoder can cost, in time and in
//                                  memory
#include <FreeImage.h>

#include <cstdio>

#include "engine/load/file_stream.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::puts(FreeImage_GetVersion());
    return 0;
  }
  rv::FileStream file(argv[1]);
  if (!file.IsOpen()) {
    std::perror(argv[1]);
    return 1;
  }
  FreeImageIO io = rv::FileStream::Io();
  FIBITMAP* image = FreeImage_LoadFromHandle(FIF_RAW, &io, &file, RAW_DEFAULT);
  if (!image) {
    std::fprintf(stderr, "%s: FreeImage decoded no picture\n", argv[1]);
    return 1;
  }
  std::printf("%ux%u, %u bits\n", FreeImage_GetWidth(image), FreeImage_GetHeight(image), FreeImage_GetBPP(image));
  FreeImage_Unload(image);
  return 0;
}
