#include "engine/whole_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {
namespace {

std::string SystemReason(int error) { return std::strerror(error ? error : EIO); }

// Writes all of data at the start of fd and cuts the file there; 0 or the errno.
int WriteAll(int fd, const uint8_t* data, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;  // no progress: the device took nothing
    done += static_cast<size_t>(n);
  }
  return ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = SystemReason(errno);
    return false;
  }
  struct stat st {};
  int error = fstat(fd, &st) == 0 ? 0 : errno;
  if (!error && S_ISDIR(st.st_mode)) error = EISDIR;
  if (!error && !S_ISREG(st.st_mode)) {  // a pipe or a device has no whole to read
    close(fd);
    why = "not a regular file";
    return false;
  }
  if (!error) bytes.resize(static_cast<size_t>(st.st_size));
  for (size_t done = 0; !error && done < bytes.size();) {
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    else if (n == 0) bytes.resize(done);  // the file shrank while read
    else done += static_cast<size_t>(n);
  }
  close(fd);
  if (!error) return true;
  bytes.clear();
  why = SystemReason(error);
  return false;
}

bool WriteWholeFile(const std::string& path, const uint8_t* data, size_t size, std::string& why,
                    const std::vector<uint8_t>* original, bool* putBack) {
  if (putBack) *putBack = true;  // until something is written
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);  // never created here
  if (fd < 0) {
    why = SystemReason(errno);
    return false;
  }
  int error = WriteAll(fd, data, size);
  if (error && putBack) *putBack = original && WriteAll(fd, original->data(), original->size()) == 0;
  else if (error && original) WriteAll(fd, original->data(), original->size());
  if (close(fd) != 0 && !error) error = errno;
  if (!error) return true;
  why = SystemReason(error);
  return false;
}

}  // namespace rv
