#pragma once
// A tiny little-endian TIFF IFD serialiser for test fixtures (DNG files and
// Exif segments). Values that do not fit in an entry follow the IFD.
#include <cstdint>
#include <string>
#include <vector>

namespace rv::test {

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& out, uint16_t v);
void PutU32(Bytes& out, uint32_t v);

class TiffIfd {
 public:
  void Byte(uint16_t tag, const std::vector<uint8_t>& values);
  void Short(uint16_t tag, const std::vector<uint16_t>& values);
  void Long(uint16_t tag, const std::vector<uint32_t>& values);
  void Ascii(uint16_t tag, const std::string& text);
  void Undefined(uint16_t tag, const std::vector<uint8_t>& bytes);
  // Numerator/denominator pairs; signed for SRATIONAL.
  void Rational(uint16_t tag, const std::vector<std::pair<int32_t, int32_t>>& values, bool isSigned);

  // Bytes the IFD takes when written, its overflow data included.
  uint32_t Size() const;
  // Appends the IFD as if it started at file offset `at`; `next` links the next IFD.
  void Write(Bytes& out, uint32_t at, uint32_t next = 0) const;

 private:
  struct Entry {
    uint16_t tag, type;
    uint32_t count;
    Bytes data;
  };
  void Add(uint16_t tag, uint16_t type, size_t count, Bytes data);
  std::vector<Entry> entries_;  // kept sorted by tag; re-adding a tag replaces it
};

}  // namespace rv::test
