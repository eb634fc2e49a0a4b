/*
 * Translates decoder lines and errno values into short reasons, and tests a path before any
 * decoder sees it. DamageReason follows the order of the lines, so the earliest one that matches
 * decides the wording.
 */
#include "engine/load/failure_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rv {
namespace {

constexpr const char* kCorrupted = ": data corrupted at ";
constexpr const char* kEndOfFile = ": Unexpected end of file";
constexpr const char* kCutShort = "the file is cut short";

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool IsJpegEndOfFile(const std::string& line) { return line.starts_with("Premature end of JPEG file"); }
bool IsJpegCorrupt(const std::string& line) { return line.starts_with("Corrupt JPEG data"); }

}  // namespace

bool IsDecoderLine(const std::string& line) {
  // The corruption marker may stand anywhere because an offset follows it; the end-of-file text
  // must close the line, and libjpeg's warnings must open it.
  return Contains(line, kCorrupted) || line.ends_with(kEndOfFile) || IsJpegCorrupt(line) || IsJpegEndOfFile(line);
}

bool HeardCorruptJpeg(const std::vector<std::string>& heard) {
  for (const auto& line : heard)
    if (IsJpegCorrupt(line) || IsJpegEndOfFile(line)) return true;
  return false;
}

std::optional<std::string> DamageReason(const std::vector<std::string>& heard) {
  for (const auto& line : heard) {
    if (const auto at = line.find(kCorrupted); at != std::string::npos)
      return "the file is damaged (data corrupted at byte " + line.substr(at + std::strlen(kCorrupted)) + ")";
    if (line.ends_with(kEndOfFile)) return kCutShort;
    if (IsJpegEndOfFile(line)) return kCutShort;
    // "Corrupt JPEG data: bad marker" becomes "the file is damaged (corrupt JPEG data: bad
    // marker)".
    if (IsJpegCorrupt(line)) return "the file is damaged (corrupt" + line.substr(std::strlen("Corrupt")) + ")";
  }
  return std::nullopt;
}

std::string CannotReadReason(int error) { return std::string("cannot read the file (") + std::strerror(error) + ")"; }

std::optional<std::string> ReadProblem(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return CannotReadReason(errno);
  if (S_ISDIR(st.st_mode)) return "a folder, not a file";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  // Opening tests the read permission, which stat does not need. O_NONBLOCK keeps the open from
  // hanging if a FIFO has taken the path since stat.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return CannotReadReason(errno);
  close(fd);
  // Tested last, so an empty file that cannot be opened is reported as unreadable.
  if (st.st_size == 0) return "the file is empty";
  return std::nullopt;
}

}  // namespace rv
