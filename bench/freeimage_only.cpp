// A program that links FreeImage and nothing else.
//
//   bench_freeimage_only           prints FreeImage's version: the cheapest start-up
//   bench_freeimage_only RAW_FILE  decodes the file with FreeImage's RAW decoder as the 24-bit
//                                  full decode asks it to (48 bits, camera white balance),
//                                  reading through a buffer, then quits: the
//                                  least any conversion through that decoder can cost, in time
//                                  and in memory
#include <FreeImage.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The file through a 64 KiB window: LibRaw reads much of it a byte at a time.
struct Window {
  FILE* file = nullptr;
  long size = 0, at = 0, start = 0, length = 0;
  unsigned char bytes[1 << 16];
};

unsigned Read(void* out, unsigned size, unsigned count, fi_handle handle) {
  Window& w = *static_cast<Window*>(handle);
  if (size == 0) return 0;
  const unsigned items = static_cast<unsigned>(std::min<long>(count, std::max(0L, w.size - w.at) / size));
  auto* to = static_cast<unsigned char*>(out);
  for (long want = static_cast<long>(items) * size; want > 0;) {
    if (w.at < w.start || w.at >= w.start + w.length) {
      w.start = w.at;
      std::fseek(w.file, w.at, SEEK_SET);
      w.length = static_cast<long>(std::fread(w.bytes, 1, sizeof w.bytes, w.file));
      if (w.length == 0) return 0;
    }
    const long n = std::min(want, w.start + w.length - w.at);
    std::memcpy(to, w.bytes + (w.at - w.start), static_cast<size_t>(n));
    to += n, w.at += n, want -= n;
  }
  return items;
}

int Seek(fi_handle handle, long offset, int origin) {
  Window& w = *static_cast<Window*>(handle);
  const long to = origin == SEEK_SET ? offset : origin == SEEK_CUR ? w.at + offset : w.size + offset;
  if (to < 0) return -1;
  w.at = to;
  return 0;
}

long Tell(fi_handle handle) { return static_cast<Window*>(handle)->at; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::puts(FreeImage_GetVersion());
    return 0;
  }
  static Window window;
  window.file = std::fopen(argv[1], "rb");
  if (!window.file) {
    std::perror(argv[1]);
    return 1;
  }
  std::fseek(window.file, 0, SEEK_END);
  window.size = std::ftell(window.file);
  FreeImageIO io{Read, nullptr, Seek, Tell};
  FIBITMAP* image = FreeImage_LoadFromHandle(FIF_RAW, &io, &window, RAW_DEFAULT);
  std::fclose(window.file);
  if (!image) {
    std::fprintf(stderr, "%s: FreeImage decoded no picture\n", argv[1]);
    return 1;
  }
  std::printf("%ux%u, %u bits\n", FreeImage_GetWidth(image), FreeImage_GetHeight(image), FreeImage_GetBPP(image));
  FreeImage_Unload(image);
  return 0;
}
