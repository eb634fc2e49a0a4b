/*
 * Answers what a path names through stat, which follows links, so a link is judged by its target
 * and a path that stat cannot examine gets false.
 */
#include "engine/load/file_info.h"

#include <sys/stat.h>

namespace rv {

namespace {

bool Stat(const std::string& path, struct stat& st) { return stat(path.c_str(), &st) == 0; }

}  // namespace

bool IsFolder(const std::string& path) {
  struct stat st {};
  return Stat(path, st) && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return Stat(path, st) && S_ISREG(st.st_mode);
}

bool IsNonEmptyFile(const std::string& path) {
  struct stat st {};
  return Stat(path, st) && S_ISREG(st.st_mode) && st.st_size > 0;
}

}  // namespace rv
