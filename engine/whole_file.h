#pragma once
// A whole file read into memory and written back, with every write checked: the one pair of
// helpers for everything that edits a file after it is made (the metadata writers, the copied
// preview's orientation) and for the save of bytes already encoded. Failures carry the
// system's words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rv {

// The whole content of the regular file path. False with the system's reason in why
// ("Permission denied", "Is a directory"); bytes is then empty.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);

// Makes the size bytes at data the whole content of the existing file path; its mode and
// owner stay. Every write is checked. When one fails and original is given, the file is put
// back to original; false with the system's reason in why ("No space left on device"), and
// *putBack (when given) says whether the file holds original again.
bool WriteWholeFile(const std::string& path, const uint8_t* data, size_t size, std::string& why,
                    const std::vector<uint8_t>* original = nullptr, bool* putBack = nullptr);

inline bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why,
                           const std::vector<uint8_t>* original = nullptr, bool* putBack = nullptr) {
  return WriteWholeFile(path, bytes.data(), bytes.size(), why, original, putBack);
}

}  // namespace rv
