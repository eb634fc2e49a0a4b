#pragma once
// Writes a zip archive of in-memory files.
#include <archive.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rv::art {

class ZipWriter {
 public:
  explicit ZipWriter(const std::string& path);
  void Add(std::string_view name, const void* data, std::size_t size);
  void Add(std::string_view name, const std::vector<unsigned char>& data) { Add(name, data.data(), data.size()); }
  void Add(std::string_view name, std::string_view text) { Add(name, text.data(), text.size()); }
  // Finishes the archive; throws when the file could not be completed.
  void Close();

 private:
  struct Deleter {
    void operator()(archive* a) const { archive_write_free(a); }
  };
  std::unique_ptr<archive, Deleter> archive_;
};

}  // namespace rv::art
