/*
 * Gives tests a temporary folder that lives as long as its ScratchDir, and reads and writes whole
 * files as byte vectors. The fixture writers build their bytes in memory and pass them to
 * WriteFileBytes.
 */
#include "support/files.h"

#include <filesystem>
#include <fstream>
#include <random>

#include <stdlib.h>

namespace rv::test {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rv-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern then holds the real name. On failure
  // path_ stays empty, and the destructor removes nothing.
  if (mkdtemp(pattern.data())) path_ = pattern + "/";
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteTextFile(const std::string& path, std::string_view text) {
  return WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty result, the same as an empty file.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteDump(const std::string& path, size_t size, size_t header) {
  Bytes bytes(header, 0xEE);
  for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(i));
  return WriteFileBytes(path, bytes);
}

bool WriteRandomBytes(const std::string& path, size_t size, uint32_t seed) {
  std::mt19937 generator(seed);
  Bytes bytes(size);
  // The low 8 bits of each output are kept; the standard fixes the mt19937 sequence, so a seed
  // gives the same bytes everywhere.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(generator());
  return WriteFileBytes(path, bytes);
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

}  // namespace rv::test
