/*
 * Decides whether an output is its own input, first by device and inode, otherwise by path text.
 */
#include "engine/finish/same_file.h"

#include <sys/stat.h>

#include <filesystem>

namespace rv {

bool WouldOverwriteInput(const std::string& input, const std::string& output) {
  struct stat in {}, out {};
  if (stat(input.c_str(), &in) == 0 && stat(output.c_str(), &out) == 0)
    return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Only text is normalized here; links in either path stay unresolved.
  const fs::path a = fs::absolute(input, ec).lexically_normal();
  const fs::path b = fs::absolute(output, ec).lexically_normal();
  return !ec && a == b;
}

}  // namespace rv
