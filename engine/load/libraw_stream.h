#pragma once
// LibRaw's own file reader with a buffer that a seek inside it keeps. LibRaw reads a RAW
// file's header in small pieces, seeking before most of them; its reader drops the buffer at
// every seek and reads the next 8 KB again, some 160 times for a CR2.
#include <libraw/libraw.h>

#include <cstdint>
#include <memory>
#include <string>

namespace rv {

#ifdef LIBRAW_NO_IOSTREAMS_DATASTREAM
// A LibRaw built without its iostream reader (0.21 and later by default) reads through stdio,
// whose buffer already survives a seek inside it: that reader is used as it is.
class LibRawFileStream : public LibRaw_bigfile_datastream {
 public:
  explicit LibRawFileStream(const std::string& path) : LibRaw_bigfile_datastream(path.c_str()) {}
};
#else
class LibRawFileStream : public LibRaw_file_datastream {
 public:
  explicit LibRawFileStream(const std::string& path);
  ~LibRawFileStream() override;
  LibRawFileStream(const LibRawFileStream&) = delete;
  LibRawFileStream& operator=(const LibRawFileStream&) = delete;

  // The base asks its own file buffer whether it is open.
  int valid() override;

 private:
  int fd_ = -1;
};
#endif

}  // namespace rv
