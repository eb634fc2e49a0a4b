#include "engine/finish/save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/whole_file.h"

namespace rv {
namespace {

constexpr std::size_t kWriteBufferBytes = std::size_t{1} << 20;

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

std::string SystemReason(int error) { return std::strerror(error ? error : EIO); }

// Writes the temporary file (open as fd, empty); "" when done, else the system's reason.
using TemporaryWriter = std::function<std::string(const std::string& temporary, int fd)>;

// The one temporary-file discipline of every save: write to a temporary file in the
// output's folder, run afterWrite on it, rename it over path; on failure remove it.
bool WriteAtomically(const std::string& path, const TemporaryWriter& write, const PostWriteStep& afterWrite,
                     std::string* why) {
  std::string reason;
  const auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (path.empty() || path.back() == '/') return fail(SystemReason(EISDIR));
  std::string temp = TempPattern(path);
  const int fd = mkstemp(temp.data());
  if (fd < 0) return fail(SystemReason(errno));
  fchmod(fd, 0666 & ~CurrentUmask());  // mkstemp creates 0600; give the usual mode
  reason = write(temp, fd);  // closes fd
  if (reason.empty() && afterWrite) {
    try {
      afterWrite(temp);
    } catch (const std::exception& e) {
      reason = e.what();
    }
  }
  if (reason.empty()) {
    if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
    reason = SystemReason(errno);
  }
  unlink(temp.c_str());
  return fail(reason);
}

// FreeImage's own file calls, on the temporary file, keeping the first error. After one,
// writes are skipped but reported done: FreeImage's JPEG writer leaks a row when a write
// fails, and the save fails on the kept error all the same.
struct CheckedFile {
  std::FILE* file;
  int error = 0;
};

unsigned ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* f = static_cast<CheckedFile*>(handle);
  return static_cast<unsigned>(std::fread(buffer, size, count, f->file));
}

unsigned WriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* f = static_cast<CheckedFile*>(handle);
  if (!f->error && std::fwrite(buffer, size, count, f->file) != count) f->error = errno ? errno : EIO;
  return count;
}

int SeekProc(fi_handle handle, long offset, int origin) {
  return std::fseek(static_cast<CheckedFile*>(handle)->file, offset, origin);
}

long TellProc(fi_handle handle) { return std::ftell(static_cast<CheckedFile*>(handle)->file); }

}  // namespace

bool SaveImageAtomically(FREE_IMAGE_FORMAT fif, FIBITMAP* image, const std::string& path, int flags,
                         const PostWriteStep& afterWrite, std::string* why) {
  if (!image) {
    if (why) *why = "no picture to write";
    return false;
  }
  // fif is explicit, so the temporary name's extension plays no part.
  return WriteAtomically(
      path,
      [&](const std::string&, int fd) -> std::string {
        CheckedFile f{fdopen(fd, "w+b")};
        if (!f.file) {
          const int error = errno;
          close(fd);
          return SystemReason(error);
        }
        // The encoders hand over a few KB at a time: gathered here, a picture is a few
        // large writes instead of one system call per piece.
        const auto buffer = std::make_unique_for_overwrite<char[]>(kWriteBufferBytes);  // outlives the fclose
        std::setvbuf(f.file, buffer.get(), _IOFBF, kWriteBufferBytes);
        FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
        errno = 0;
        const bool saved = FreeImage_SaveToHandle(fif, image, &io, &f, flags) != FALSE;
        if (std::fflush(f.file) != 0 && !f.error) f.error = errno;
        if (std::fclose(f.file) != 0 && !f.error) f.error = errno;
        if (f.error) return SystemReason(f.error);
        return saved ? "" : "the encoder could not write the picture";
      },
      afterWrite, why);
}

bool SaveBytesAtomically(const std::vector<uint8_t>& bytes, const std::string& path, const PostWriteStep& afterWrite,
                         std::string* why) {
  return WriteAtomically(
      path,
      [&](const std::string& temporary, int fd) {
        close(fd);
        std::string reason;
        return WriteWholeFile(temporary, bytes, reason) ? std::string() : reason;
      },
      afterWrite, why);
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
