#pragma once
// Scratch folders and small fixture files for tests.
#include <cstdint>
#include <string>
#include <string_view>

#include "support/tiff_builder.h"

namespace rv::test {

// A fresh folder under the system temp folder, removed with its contents.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }  // ends with "/"
  std::string operator/(std::string_view name) const { return path_ + std::string(name); }

 private:
  std::string path_;
};

bool WriteFileBytes(const std::string& path, const Bytes& bytes);
bool WriteTextFile(const std::string& path, std::string_view text);
Bytes ReadFileBytes(const std::string& path);
// A headerless dump: `header` bytes of 0xEE, then `size` bytes counting 0, 1, 2, ...
bool WriteDump(const std::string& path, size_t size, size_t header = 0);
// `size` bytes from a fixed-seed generator.
bool WriteRandomBytes(const std::string& path, size_t size, uint32_t seed = 1);
bool FileExists(const std::string& path);

}  // namespace rv::test
