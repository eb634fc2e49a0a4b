/*
 * Reads a list of paths into memory whole, then splits it at NUL bytes or hands it to
 * ReadInputList for lines. The kind of file is checked around the opening, the size while reading
 * and the name lengths last. The caller's names are appended to only when all of this has passed,
 * so a failure leaves them as they were.
 */
#include "engine/batch/input_list.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/batch/queue.h"

namespace rv {
namespace {

// The whole stream, at most kMaxInputListBytes.
bool ReadAtMost(int fd, std::string& text, std::string& why) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    // Tested before the append, so text never grows past the limit; exactly 64 MiB still passes.
    if (text.size() + static_cast<std::size_t>(got) > kMaxInputListBytes) {
      why = "larger than 64 MiB";
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

bool ReadInputListFile(const std::string& path, bool nulSeparated, std::vector<std::string>& names,
                       std::string& why) {
  const bool standardInput = path == "-";
  // A folder or a device is refused before it is opened: opening a tape or a terminal is not harmless.
  const auto refused = [&](const struct stat& st) {
    if (S_ISDIR(st.st_mode)) why = "a folder";
    else if (!standardInput && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode))) why = "a device";
    else return false;
    return true;
  };
  struct stat st {};
  // A failed stat is passed over, as open then gives the reason.
  if (!standardInput && stat(path.c_str(), &st) == 0 && refused(st)) return false;
  const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  std::string text;
  bool read = false;
  // The check repeats on the open descriptor: the path may have been replaced since stat, and
  // standard input is first looked at here.
  if (fstat(fd, &st) != 0) why = std::strerror(errno);
  else if (!refused(st)) read = ReadAtMost(fd, text, why);
  if (!standardInput) close(fd);
  if (!read) return false;

  std::vector<std::string> found;
  if (nulSeparated) {
    // The bytes a, NUL, NUL, b give "a" (0 to 1), an empty name at 2 that is skipped, then "b",
    // which needs no NUL after it.
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\0', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) found.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  } else {
    std::istringstream in(text);
    found = ReadInputList(in);
  }
  for (const std::string& name : found) {
    if (name.size() > kMaxInputListName) {
      why = "a name longer than " + std::to_string(kMaxInputListName) + " bytes";
      return false;
    }
  }
  names.insert(names.end(), found.begin(), found.end());
  return true;
}

}  // namespace rv
