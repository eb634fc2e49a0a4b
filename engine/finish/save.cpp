#include "engine/finish/save.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {
namespace {

// The process umask without changing it (umask() would, for every thread).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

// ".<name>.tmp-XXXXXX" next to path; the name is cut so the result fits NAME_MAX.
std::string TempPattern(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = path.substr(folder.size()).substr(0, 200);
  return folder + "." + name + ".tmp-XXXXXX";
}

// The one temporary-file discipline of every save: write to a temporary file in the
// output's folder, run afterWrite on it, rename it over path; on failure remove it.
bool WriteAtomically(const std::string& path, const std::function<bool(const std::string&)>& write,
                     const PostWriteStep& afterWrite) {
  if (path.empty() || path.back() == '/') return false;
  std::string temp = TempPattern(path);
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  fchmod(fd, 0666 & ~CurrentUmask());  // mkstemp creates 0600; give the usual mode
  close(fd);
  if (write(temp)) {
    if (afterWrite) afterWrite(temp);
    if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
  }
  unlink(temp.c_str());
  return false;
}

}  // namespace

bool SaveImageAtomically(FREE_IMAGE_FORMAT fif, FIBITMAP* image, const std::string& path, int flags,
                         const PostWriteStep& afterWrite) {
  if (!image) return false;
  // fif is explicit, so the temporary name's extension plays no part.
  return WriteAtomically(
      path, [&](const std::string& temp) { return FreeImage_Save(fif, image, temp.c_str(), flags) != FALSE; },
      afterWrite);
}

bool SaveBytesAtomically(const std::vector<uint8_t>& bytes, const std::string& path, const PostWriteStep& afterWrite) {
  return WriteAtomically(
      path,
      [&](const std::string& temp) {
        std::FILE* file = std::fopen(temp.c_str(), "wb");
        if (!file) return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return std::fclose(file) == 0 && written;
      },
      afterWrite);
}

void CreateSubFolders(const std::string& outputFolder, const std::string& outputFile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const size_t slash = outputFile.rfind('/');
  if (outputFolder.empty() || slash == std::string::npos || !fs::is_directory(outputFolder, ec)) return;
  const fs::path folder = fs::path(outputFolder + "/.").lexically_normal();  // "dir//." -> "dir/"
  const fs::path target = fs::path(outputFile.substr(0, slash) + "/.").lexically_normal();
  const fs::path below = target.lexically_relative(folder);
  if (below.empty() || below == "." || *below.begin() == "..") return;
  fs::create_directories(target, ec);
}

}  // namespace rv
