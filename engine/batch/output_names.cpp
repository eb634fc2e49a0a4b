#include "engine/batch/output_names.h"

#include <filesystem>
#include <system_error>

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

std::string OutputNames::FirstFreeName(const std::string& wanted, bool alsoOnDisk) const {
  for (int n = 1;; ++n) {
    std::string candidate = NumberedName(wanted, n);
    if (!claimed_.count(candidate) && !(alsoOnDisk && OnDisk(candidate))) return candidate;
  }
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
  if (OnDisk(path) && rule_ == IfExists::Skip) {
    result.note = FileName(path) + " exists";
    claimed_.insert(path);
    return result;
  }
  if (OnDisk(path) && rule_ == IfExists::Rename) {
    result.note = FileName(path) + " exists";
    path = FirstFreeName(path, true);
  }
  claimed_.insert(path);
  result.path = path;
  return result;
}

}  // namespace rv
