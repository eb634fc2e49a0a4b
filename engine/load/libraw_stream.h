#pragma once
// LibRaw's own file reader with a buffer that a seek inside it keeps. LibRaw reads a RAW
// file's header in small pieces, seeking before most of them; its reader drops the buffer at
// every seek and reads the next 8 KB again, some 160 times for a CR2.
#include <libraw/libraw.h>

#include <cstdint>
#include <memory>
#include <string>

namespace rv {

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

}  // namespace rv
