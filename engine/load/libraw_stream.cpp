/*
 * Feeds LibRaw's stream reader from a buffer that outlives short seeks. The constructor opens a
 * descriptor and puts a PreadBuffer over it in f, through which the base class then reads. Reads
 * use pread, so the position is kept only in the buffer: start_ plus the read pointer's offset.
 */
#include "engine/load/libraw_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <streambuf>
#include <vector>

#ifndef LIBRAW_NO_IOSTREAMS_DATASTREAM
namespace rv {
namespace {

constexpr std::size_t kBufferSize = 64 << 10;

// A read-only stream buffer over a file descriptor: positions inside the buffered piece
// move the read pointer, others start the next read there; large reads go straight to the
// caller. The base class's readers (get, getline, >>) work on it unchanged.
class PreadBuffer : public std::streambuf {
 public:
  explicit PreadBuffer(int fd) : fd_(fd), buffer_(kBufferSize) { setg(buffer_.data(), buffer_.data(), buffer_.data()); }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const int64_t at = Position();
    const ssize_t got = at < 0 ? -1 : pread(fd_, buffer_.data(), buffer_.size(), at);
    // Set even when the read fails or hits the end: the buffer is emptied next, and Position()
    // must still give the same place.
    start_ = at;
    if (got <= 0) {
      setg(buffer_.data(), buffer_.data(), buffer_.data());
      return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(*gptr());
  }

  std::streamsize xsgetn(char* out, std::streamsize want) override {
    std::streamsize done = 0;
    while (done < want) {
      const std::streamsize held = egptr() - gptr();
      if (held > 0) {
        const std::streamsize n = std::min(held, want - done);
        std::memcpy(out + done, gptr(), static_cast<std::size_t>(n));
        // n is at most the 64 KB buffer, so it fits an int.
        gbump(static_cast<int>(n));
        done += n;
        continue;
      }
      // The buffer is used up here, so nothing held is skipped. With 1000 bytes held and 200000
      // wanted, 1000 are copied and the other 199000 are read straight into out.
      if (want - done >= static_cast<std::streamsize>(buffer_.size())) {
        const int64_t at = Position();
        const ssize_t got = pread(fd_, out + done, static_cast<std::size_t>(want - done), at);
        if (got <= 0) break;
        done += got;
        start_ = at + got;
        setg(buffer_.data(), buffer_.data(), buffer_.data());
        continue;
      }
      if (traits_type::eq_int_type(underflow(), traits_type::eof())) break;
    }
    return done;
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    int64_t base = 0;
    if (dir == std::ios_base::cur) base = Position();
    else if (dir == std::ios_base::end) base = static_cast<int64_t>(lseek(fd_, 0, SEEK_END));
    return SeekTo(base + offset);
  }
  pos_type seekpos(pos_type position, std::ios_base::openmode) override {
    return SeekTo(static_cast<int64_t>(position));
  }

 private:
  int64_t Position() const { return start_ + (gptr() - eback()); }

  pos_type SeekTo(int64_t target) {
    if (target < 0) return pos_type(off_type(-1));
    // The end counts as inside: with start_ 65536 and a full buffer, targets 65536 to 131072 keep
    // it, and at 131072 the next read refills from there.
    if (target >= start_ && target <= start_ + (egptr() - eback())) {
      setg(eback(), eback() + (target - start_), egptr());
    } else {
      start_ = target;
      setg(buffer_.data(), buffer_.data(), buffer_.data());
    }
    return pos_type(target);
  }

  int fd_;
  std::vector<char> buffer_;
  int64_t start_ = 0;  // the file position of eback()
};

}  // namespace

LibRawFileStream::LibRawFileStream(const std::string& path) : LibRaw_file_datastream(path.c_str()) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ >= 0) f.reset(new PreadBuffer(fd_));
  else f.reset();
}

LibRawFileStream::~LibRawFileStream() {
  // The buffer borrows fd_ without closing it, so it goes before the descriptor does.
  f.reset();
  if (fd_ >= 0) close(fd_);
}

int LibRawFileStream::valid() { return f && fd_ >= 0 ? 1 : 0; }

}  // namespace rv
#endif
