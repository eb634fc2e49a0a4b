#pragma once
// A file read through FreeImage's IO callbacks with a buffer of its own: no lock per call
// (the RAW decoder reads byte by byte) and no copy of the whole file in memory.
#include <FreeImage.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rv {

class FileStream {
 public:
  explicit FileStream(const std::string& path);
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // A read that starts at offset gives at most bytes (whole items of the read's size).
  void BoundReadAt(int64_t offset, uint64_t bytes) { boundAt_ = offset, boundTo_ = bytes; }
  // The callbacks; pass this object as the handle.
  static FreeImageIO Io();

 private:
  std::size_t Read(uint8_t* out, std::size_t want);
  static unsigned ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle);
  static int SeekProc(fi_handle handle, long offset, int origin);
  static long TellProc(fi_handle handle);

  int fd_ = -1;
  int64_t size_ = 0, position_ = 0;
  std::vector<uint8_t> buffer_;
  int64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
  int64_t boundAt_ = -1;
  uint64_t boundTo_ = 0;
};

}  // namespace rv
