/*
 * Decides which 32-bit values a settings row takes and turns text into them. Both readers trim and
 * parse their text, then return nothing if it does not fit the row. The bounds come from one
 * place, ValueSpan, so range checks and clamping agree. AllowsValue and ClampToRow let everything
 * through for rows that are not strict.
 */
#include "settings/strict_values.h"

#include <algorithm>
#include <limits>

#include "formats/keywords.h"
#include "text/strings.h"

namespace rv {
namespace {

std::string_view TrimBlanksAndTabs(std::string_view text) {
  const std::size_t b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  // For " \tab " b is 2 and the last kept position is 3, so two characters remain.
  return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

// An optional sign and decimal digits, nothing else; nothing beyond the 32-bit range.
std::optional<int32_t> WholeNumber(std::string_view text) {
  text = TrimBlanksAndTabs(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Blank text and a lone sign both end here.
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checking after each digit keeps value far from 64-bit overflow, however long the text.
    // 2147483648 itself must pass, since -2147483648 is valid; the range check below refuses it
    // when positive.
    if (value > int64_t{1} << 31) return std::nullopt;
  }
  value = negative ? -value : value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

struct Span {
  int32_t lo, hi;
};

Span ValueSpan(const FieldRow& row) {
  if (row.kind == OptKind::Flag) return {0, 1};
  if (row.family >= 0) {
    const auto codes = FamilyKeywords(row.family);
    // Without this the inverted start span would be returned, and std::clamp needs lo <= hi.
    if (codes.empty()) return {0, 0};
    Span span{INT32_MAX, INT32_MIN};
    for (const KeywordRow& k : codes) span = {std::min(span.lo, k.code), std::max(span.hi, k.code)};
    return span;
  }
  const bool small = row.type == FieldType::I8;
  // An I8 row with 0..500 gets 0..127.
  return {std::max<int32_t>(row.lo, small ? INT8_MIN : INT32_MIN), std::min<int32_t>(row.hi, small ? INT8_MAX : INT32_MAX)};
}

}  // namespace

bool IsStrict(const FieldRow& row) { return std::string_view(row.group) == "Extensions"; }

int32_t LowestValue(const FieldRow& row) { return ValueSpan(row).lo; }
int32_t HighestValue(const FieldRow& row) { return ValueSpan(row).hi; }

bool AllowsValue(const FieldRow& row, int32_t value) {
  if (!IsStrict(row)) return true;
  if (row.family >= 0 && row.kind != OptKind::Flag) {
    const auto codes = FamilyKeywords(row.family);
    // Codes may have gaps: with codes 1 and 4, 2 lies inside the span but is refused.
    return std::any_of(codes.begin(), codes.end(), [&](const KeywordRow& k) { return k.code == value; });
  }
  return value >= LowestValue(row) && value <= HighestValue(row);
}

int32_t ClampToRow(const FieldRow& row, int32_t value) {
  if (!IsStrict(row)) return value;
  return std::clamp(value, LowestValue(row), HighestValue(row));
}

std::optional<int32_t> ReadOptionValue(const FieldRow& row, std::string_view text) {
  // A family row is looked up by keyword alone and never reaches WholeNumber.
  if (row.family >= 0) return FindKeywordCode(row.family, TrimBlanksAndTabs(text));
  const auto value = WholeNumber(text);
  if (!value || !AllowsValue(row, *value)) return std::nullopt;
  return value;
}

std::optional<int32_t> ReadStoredValue(const FieldRow& row, std::string_view text) {
  const auto value = WholeNumber(text);
  if (!value || !AllowsValue(row, *value)) return std::nullopt;
  return value;
}

std::string InvalidValueText(const FieldRow& row) {
  // A row without an option is named by its key.
  std::string_view option = row.option ? row.option : row.key;
  while (option.starts_with('-')) option.remove_prefix(1);
  return "Invalid " + AsciiLower(option) + " value";
}

}  // namespace rv
