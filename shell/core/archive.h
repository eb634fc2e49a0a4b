#pragma once
// Reading zip archives with limits, so that a broken or hostile theme cannot exhaust
// memory: an entry larger than kMaxZipEntryBytes is left out, reading stops after
// kMaxZipEntries headers or kMaxZipTotalBytes of kept data.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace rv {

inline constexpr std::int64_t kMaxZipEntryBytes = 4 << 20;
inline constexpr std::int64_t kMaxZipTotalBytes = 64 << 20;
inline constexpr int kMaxZipEntries = 4096;

// Entry name (exact, as stored) -> uncompressed bytes.
using ZipContents = std::map<std::string, std::string>;

// The regular-file entries of a zip archive that hold more than 0 and at most
// kMaxZipEntryBytes bytes and whose name `wanted` accepts (all when it is empty), with
// their data. nullopt when the file does not open as a zip archive.
std::optional<ZipContents> ReadZip(const std::string& path,
                                   const std::function<bool(const std::string&)>& wanted = {});

}  // namespace rv
