/*
 * Collects TIFF directory entries and serialises them as little-endian bytes. The typed adders
 * encode their values and pass them to one insertion routine, which keeps the tags in order.
 * Writing then emits the entry table, the link to the next directory and last the values too long
 * for an entry. Size and Write must agree on the padding, since callers can use the size to place
 * what follows.
 */
#include "support/tiff_builder.h"

#include <algorithm>

namespace rv::test {

void PutU16(Bytes& out, uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}

void PutU32(Bytes& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// The count is in values, not bytes: three SHORTs have count 3 and 6 bytes of data. lower_bound
// finds the slot that keeps the tags ascending, and an entry with the same tag is erased first.
void TiffIfd::Add(uint16_t tag, uint16_t type, size_t count, Bytes data) {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), tag,
                             [](const Entry& e, uint16_t t) { return e.tag < t; });
  if (at != entries_.end() && at->tag == tag) at = entries_.erase(at);
  entries_.insert(at, Entry{tag, type, static_cast<uint32_t>(count), std::move(data)});
}

void TiffIfd::Byte(uint16_t tag, const std::vector<uint8_t>& values) {
  Add(tag, 1, values.size(), values);
}

void TiffIfd::Short(uint16_t tag, const std::vector<uint16_t>& values) {
  Bytes data;
  for (uint16_t v : values) PutU16(data, v);
  Add(tag, 3, values.size(), data);
}

void TiffIfd::Long(uint16_t tag, const std::vector<uint32_t>& values) {
  Bytes data;
  for (uint32_t v : values) PutU32(data, v);
  Add(tag, 4, values.size(), data);
}

void TiffIfd::Undefined(uint16_t tag, const std::vector<uint8_t>& bytes) {
  Add(tag, 7, bytes.size(), bytes);
}

void TiffIfd::Ascii(uint16_t tag, const std::string& text) {
  Bytes data(text.begin(), text.end());
  // The closing NUL belongs to the value and is counted, so "abc" has count 4 and still fits
  // inside the entry.
  data.push_back(0);
  Add(tag, 2, data.size(), data);
}

void TiffIfd::Rational(uint16_t tag, const std::vector<std::pair<int32_t, int32_t>>& values, bool isSigned) {
  Bytes data;
  for (auto [num, den] : values) {
    PutU32(data, static_cast<uint32_t>(num));
    PutU32(data, static_cast<uint32_t>(den));
  }
  Add(tag, isSigned ? 10 : 5, values.size(), data);
}

// Rounds up to an even length: 5 gives 6, 6 stays 6.
static uint32_t Padded(size_t n) { return static_cast<uint32_t>((n + 1) & ~size_t{1}); }

uint32_t TiffIfd::Size() const {
  // Entry count, 12 bytes per entry, next link. One entry with 5 bytes of data takes 2 + 12 + 4 +
  // 6 = 24.
  size_t size = 2 + 12 * entries_.size() + 4;
  for (const Entry& e : entries_)
    if (e.data.size() > 4) size += Padded(e.data.size());
  return static_cast<uint32_t>(size);
}

void TiffIfd::Write(Bytes& out, uint32_t at, uint32_t next) const {
  // File offset of the first byte after the next link. With at = 8 and two entries it is 8 + 2 +
  // 24 + 4 = 38.
  const size_t overflow = at + 2 + 12 * entries_.size() + 4;
  Bytes extra;
  PutU16(out, static_cast<uint16_t>(entries_.size()));
  for (const Entry& e : entries_) {
    PutU16(out, e.tag);
    PutU16(out, e.type);
    PutU32(out, e.count);
    if (e.data.size() <= 4) {
      Bytes inline_value = e.data;
      // A short value sits at the start of the 4-byte field, with zeros after it.
      inline_value.resize(4, 0);
      out.insert(out.end(), inline_value.begin(), inline_value.end());
    } else {
      PutU32(out, static_cast<uint32_t>(overflow + extra.size()));
      extra.insert(extra.end(), e.data.begin(), e.data.end());
      // Padding after each value keeps extra even, so the next offset is even whenever at is.
      extra.resize(Padded(extra.size()), 0);
    }
  }
  PutU32(out, next);
  out.insert(out.end(), extra.begin(), extra.end());
}

}  // namespace rv::test
