#pragma once
// File signature sniffing (report only; never influences loading).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rv {

inline constexpr size_t kSniffHeaderSize = 20;
inline constexpr const char* kSniffUnrecognized = "[ERROR] UNRECOGNIZED";

// One byte run of a signature: these bytes at this offset.
struct SignatureRun {
  size_t offset;
  std::vector<uint8_t> bytes;
};

// One row of the signature table. Every row has a run at offset 0; its first byte selects
// the row's group.
struct SignatureRow {
  std::string type;
  std::vector<SignatureRun> runs;
  uint8_t Group() const { return runs.front().bytes.front(); }
  // True when every run is found in the 20-byte header.
  bool Matches(std::span<const uint8_t, kSniffHeaderSize> header) const;
};

// The 79 rows in table order (groups contiguous, rows of a group in test order).
const std::vector<SignatureRow>& SignatureTable();

// Type of a header buffer: the last matching row of the group of header[0], or
// KSniffUnrecognized. Bytes beyond the file's end must be 0 in the buffer.
std::string SniffHeader(std::span<const uint8_t, kSniffHeaderSize> header);

// Reads at most the first 20 bytes of path (missing bytes read as 0) and classifies them.
// KSniffUnrecognized for an empty file, a file that cannot be read or an unknown signature.
std::string SniffFileType(const std::string& path);

}  // namespace rv
