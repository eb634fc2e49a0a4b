/*
 * Serves a decoder's reads from a 64 KB window of the file. Seeks only move position_; a read
 * compares it with the window's range (bufferStart_, bufferLength_) and goes to the disk when it
 * falls outside. ReadProc answers reads that lie wholly in the window itself and leaves the rest
 * to Read. The object is the callbacks' handle, so it must outlive the decode.
 */
#include "engine/load/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace rv {
namespace {
constexpr std::size_t kBufferSize = 64 << 10;
}  // namespace

// If the open or fstat fails, size_ stays 0 and reads from the file give nothing.
FileStream::FileStream(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  struct stat st {};
  if (fd_ >= 0 && fstat(fd_, &st) == 0) {
    size_ = st.st_size;
    posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  buffer_.resize(kBufferSize);
}

FileStream::~FileStream() {
  if (fd_ >= 0) close(fd_);
}

FreeImageIO FileStream::Io() { return FreeImageIO{&ReadProc, nullptr, &SeekProc, &TellProc}; }

std::size_t FileStream::Read(uint8_t* out, std::size_t want) {
  std::size_t done = 0;
  while (done < want) {
    if (position_ >= bufferStart_ && position_ < bufferStart_ + static_cast<int64_t>(bufferLength_)) {
      const std::size_t at = static_cast<std::size_t>(position_ - bufferStart_);
      const std::size_t n = std::min(want - done, bufferLength_ - at);
      std::memcpy(out + done, buffer_.data() + at, n);
      done += n, position_ += static_cast<int64_t>(n);
      continue;
    }
    if (position_ >= size_) break;
    // A large read goes straight to the caller; small ones are served from one read ahead.
    const bool direct = want - done >= buffer_.size();
    uint8_t* target = direct ? out + done : buffer_.data();
    // pread takes its own offset, so position_ is the only file position. A buffered read leaves
    // it unmoved: the next turn of the loop copies from the refilled window.
    const ssize_t got = pread(fd_, target, direct ? want - done : buffer_.size(), position_);
    if (got <= 0) break;
    if (direct) {
      done += static_cast<std::size_t>(got), position_ += got;
    } else {
      bufferStart_ = position_, bufferLength_ = static_cast<std::size_t>(got);
    }
  }
  return done;
}

unsigned FileStream::ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  if (size == 0 || count == 0) return 0;
  auto* self = static_cast<FileStream*>(handle);
  // With boundTo_ 10, a read of 5 items of 4 bytes at boundAt_ becomes 2 items.
  if (self->position_ == self->boundAt_ && std::size_t{size} * count > self->boundTo_)
    count = static_cast<unsigned>(self->boundTo_ / size);
  const std::size_t want = std::size_t{size} * count;
  if (want == 0) return 0;
  // The decoder's byte-by-byte reads: straight from the buffer.
  const int64_t at = self->position_ - self->bufferStart_;
  // A seek to before the window makes at negative, which must be ruled out before the unsigned
  // cast.
  if (at >= 0 && static_cast<std::size_t>(at) + want <= self->bufferLength_) {
    if (want == 1) *static_cast<uint8_t*>(buffer) = self->buffer_[static_cast<std::size_t>(at)];
    else std::memcpy(buffer, self->buffer_.data() + at, want);
    self->position_ += static_cast<int64_t>(want);
    return count;
  }
  // Whole items only, as fread counts: 10 bytes got for items of 4 return 2, though position_ has
  // moved by 10.
  return static_cast<unsigned>(self->Read(static_cast<uint8_t*>(buffer), want) / size);
}

int FileStream::SeekProc(fi_handle handle, long offset, int origin) {
  auto* self = static_cast<FileStream*>(handle);
  const int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? self->position_ : self->size_;
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return -1;
  // A target past the end is accepted; reads there return 0.
  if (base + offset < 0) return -1;
  self->position_ = base + offset;
  return 0;
}

long FileStream::TellProc(fi_handle handle) { return static_cast<long>(static_cast<FileStream*>(handle)->position_); }

}  // namespace rv
