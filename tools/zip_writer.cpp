/*
 * Writes a zip file through libarchive, one regular file entry per Add call. The constructor opens
 * the output, and Close must come after the last Add, since it writes the directory at the end of
 * the zip. Failures reach the caller as exceptions.
 */
#include "tools/zip_writer.h"

#include <archive_entry.h>

#include <stdexcept>

namespace rv::art {

namespace {

struct EntryDeleter {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

void Check(archive* a, int status, std::string_view what) {
  // libarchive's error codes are negative and worse ones are lower, so warnings pass and only
  // failures throw.
  if (status < ARCHIVE_WARN) {
    const char* detail = archive_error_string(a);
    throw std::runtime_error(std::string(what) + ": " + (detail ? detail : "libarchive error"));
  }
}

}  // namespace

ZipWriter::ZipWriter(const std::string& path) : archive_(archive_write_new()) {
  archive* a = archive_.get();
  Check(a, archive_write_set_format_zip(a), "zip format");
  Check(a, archive_write_open_filename(a, path.c_str()), "open " + path);
}

void ZipWriter::Add(std::string_view name, const void* data, std::size_t size) {
  std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
  const std::string path(name);
  archive_entry_set_pathname(entry.get(), path.c_str());
  // The size has to be known before the header is written.
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0644);
  // A fixed time keeps the archive the same from build to build.
  archive_entry_set_mtime(entry.get(), 1767225600, 0);
  archive* a = archive_.get();
  Check(a, archive_write_header(a, entry.get()), "entry " + path);
  // A short write may come without an error code, so any count other than size is treated as
  // fatal.
  if (archive_write_data(a, data, size) != static_cast<la_ssize_t>(size)) Check(a, ARCHIVE_FATAL, "data " + path);
}

void ZipWriter::Close() { Check(archive_.get(), archive_write_close(archive_.get()), "close"); }

}  // namespace rv::art
