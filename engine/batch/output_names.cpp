#include "engine/batch/output_names.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {
namespace {

std::string Clean(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

bool OnDisk(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

std::string NumberedName(const std::string& path, int number) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= start) dot = path.size();  // ".hidden" has no extension
  return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

OutputNames::~OutputNames() {
  while (!taken_.empty()) Release(taken_.begin()->first);
}

std::string OutputNames::FirstFreeName(const std::string& wanted, bool alsoOnDisk) const {
  for (int n = 1;; ++n) {
    std::string candidate = NumberedName(wanted, n);
    if (!claimed_.count(candidate) && !(alsoOnDisk && OnDisk(candidate))) return candidate;
  }
}

bool OutputNames::Take(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    // A folder the run has still to make (a kept sub-folder) holds nobody else's file: the
    // save makes it, and the name is this batch's.
    return errno != EEXIST;
  }
  struct stat st {};
  if (fstat(fd, &st) == 0) taken_[path] = {st.st_dev, st.st_ino};
  close(fd);
  return true;
}

void OutputNames::Release(const std::string& path) {
  const auto it = taken_.find(path);
  if (it == taken_.end()) return;
  struct stat st {};
  // Only the claim's own empty file: an output renamed over it is another file.
  if (lstat(path.c_str(), &st) == 0 && st.st_dev == it->second.first && st.st_ino == it->second.second &&
      st.st_size == 0)
    unlink(path.c_str());
  taken_.erase(it);
}

OutputClaimResult OutputNames::Claim(const std::string& wanted) {
  std::string path = Clean(wanted);
  OutputClaimResult result;
  // Another file of this batch has the name: the next number this batch has not given out.
  if (claimed_.count(path)) {
    result.note = FileName(path) + " goes to another file of this batch";
    path = FirstFreeName(path, false);
  }
  // A file that was there before: the rule decides. A skipped file keeps its name, so a
  // second run of a batch skips what the first one wrote and converts only the rest.
  if (rule_ == IfExists::Skip && !Take(path)) {
    result.note = FileName(path) + " exists";
    claimed_.insert(path);
    return result;
  }
  if (rule_ == IfExists::Rename && !Take(path)) {
    result.note = FileName(path) + " exists";
    const std::string taken = path;
    do path = FirstFreeName(taken, true);
    while (!Take(path));
  }
  claimed_.insert(path);
  result.path = path;
  return result;
}

}  // namespace rv
