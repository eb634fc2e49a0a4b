#include "shell/core/archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace rv {

namespace {

struct ReaderDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

// The entry's data, or nullopt when it holds more than the limit or cannot be read. The
// size in the header is not trusted: reading stops one byte past the limit.
std::optional<std::string> ReadEntryData(archive* a) {
  std::string data;
  char buffer[64 * 1024];
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
    if (n == 0) return data;
    if (n < 0) return std::nullopt;
    if (static_cast<std::int64_t>(data.size()) + n > kMaxZipEntryBytes) return std::nullopt;
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::optional<ZipContents> ReadZip(const std::string& path, const std::function<bool(const std::string&)>& wanted) {
  Reader reader(archive_read_new());
  archive* a = reader.get();
  if (!a || archive_read_support_format_zip(a) != ARCHIVE_OK) return std::nullopt;
  if (archive_read_open_filename(a, path.c_str(), 64 * 1024) != ARCHIVE_OK) return std::nullopt;

  ZipContents contents;
  std::int64_t total = 0;
  archive_entry* entry = nullptr;
  for (int count = 0; count < kMaxZipEntries; ++count) {
    const int status = archive_read_next_header(a, &entry);
    if (status == ARCHIVE_EOF || status < ARCHIVE_WARN) break;
    const char* name = archive_entry_pathname(entry);
    const bool sizeKnown = archive_entry_size_is_set(entry);
    const std::int64_t declared = archive_entry_size(entry);
    if (!name || archive_entry_filetype(entry) != AE_IFREG || (sizeKnown && declared > kMaxZipEntryBytes) ||
        (wanted && !wanted(name))) {
      continue;  // the next header call skips the data
    }
    std::optional<std::string> data = ReadEntryData(a);
    if (!data || data->empty()) continue;
    total += static_cast<std::int64_t>(data->size());
    if (total > kMaxZipTotalBytes) break;
    contents.emplace(name, std::move(*data));
  }
  return contents;
}

}  // namespace rv
