/*
 * Converts between the stored settings and the texts that the user sees and edits. The readers
 * accept unfinished or odd input: they take what they can, clamp it to the range, and for spin
 * boxes also report whether the text must be replaced. Gamma passes through an integer of
 * hundredths, and time stamps pass through LocalStamp in both directions. Nothing here keeps state
 * between calls.
 */
#include "shell/preferences/core/preferences_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "text/language_table.h"
#include "text/strings.h"

namespace rv {

namespace {

// The size must match the number of entries: with fewer, the rest would hold null pointers, which
// ColorName compares as text.
constexpr std::array<NamedColor, 19> kNamedColors{{
    {"000000", "Black"},  {"C0C0C0", "Silver"}, {"808080", "Gray"},    {"FFFFFF", "White"},
    {"800000", "Maroon"}, {"FF0000", "Red"},    {"800080", "Purple"},  {"FF00FF", "Fuchsia"},
    {"008000", "Green"},  {"00FF00", "Lime"},   {"808000", "Olive"},   {"FFFF00", "Yellow"},
    {"000080", "Navy"},   {"0000FF", "Blue"},   {"008080", "Teal"},    {"00FFFF", "Aqua"},
    {"FF8000", "Orange"}, {"804000", "Brown"},  {"8000FF", "Violet"},
}};

// The cast matters for bytes above 127, as in UTF-8 text: isdigit is undefined for negative
// values.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

// Empty or a lone sign: the user is between keystrokes.
bool IsPartialEntry(std::string_view text) {
  std::string trimmed = TrimBlanks(text);
  return trimmed.empty() || trimmed == "-" || trimmed == "+";
}

}  // namespace

// The span views a constant with static lifetime, so it stays valid for the whole run.
std::span<const NamedColor> NamedColors() { return kNamedColors; }

std::string ColorName(std::string_view rrggbb) {
  // The table is in upper case, so "ff8000" has to become "FF8000" before it can match Orange.
  const std::string upper = AsciiUpper(rrggbb);
  for (const auto& named : kNamedColors)
    if (upper == named.rrggbb) return GetText("Preferences", named.key);
  return GetText("Preferences", "Color") + " #" + upper;
}

std::string SanitizeText(std::string_view text) {
  std::string out = TrimBlanks(text);
  std::erase_if(out, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
  return out;
}

// Empty fields are kept: "a,,b" gives three, and an empty list gives one empty field.
std::vector<std::string> SplitList(std::string_view list) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    std::size_t comma = list.find(',', start);
    // Without a further comma, comma is npos and the length is larger than what is left; substr
    // then stops at the end of the text.
    fields.push_back(TrimBlanks(list.substr(start, comma - start)));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

int32_t LeadingInteger(std::string_view text) {
  std::size_t i = SkipBlanks(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  // The cap of 2^32 keeps the product within int64 however many digits follow, yet lies outside
  // int32, so the clamp below still saturates.
  for (; i < text.size() && IsDigit(text[i]); ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 32);
  value = negative ? -value : value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

SpinText ReadSpinText(std::string_view text, int32_t lo, int32_t hi) {
  // Needs lo <= hi, as std::clamp does.
  int32_t value = std::clamp(LeadingInteger(text), lo, hi);
  // With a range of 0 to 360, "400" gives 360 and "007" gives 7, both rewritten; an empty text
  // gives 0 and is left alone.
  bool rewrite = !IsPartialEntry(text) && text != std::to_string(value);
  return {value, rewrite};
}

int32_t GammaSpinValue(float gamma) {
  // NaN would pass through the clamp, and its conversion to an integer is undefined, so it becomes
  // gamma 1.00.
  if (std::isnan(gamma)) return 100;
  double scaled = std::clamp(std::round(static_cast<double>(gamma) * 100.0), double{kGammaMin},
                             double{kGammaMax});
  return static_cast<int32_t>(scaled);
}

std::string GammaText(int32_t value) {
  char buffer[16];
  // Expects a value in the gamma range; the padding turns 5 into "0.05".
  std::snprintf(buffer, sizeof buffer, "%d.%02d", value / 100, value % 100);
  return buffer;
}

SpinText ReadGammaText(std::string_view text) {
  std::size_t i = SkipBlanks(text, 0);
  const std::size_t start = i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double number = 0.0;
  std::size_t decimals = 0;
  bool digits = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, digits = true)
    number = std::min(number * 10.0 + (text[i] - '0'), 1e9);
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++decimals, scale /= 10.0, digits = true)
      number += (text[i] - '0') * scale;
  }
  if (!digits) number = 0.0;
  if (negative) number = -number;
  double scaled = std::round(number * 100.0);
  int32_t value = static_cast<int32_t>(std::clamp(scaled, double{kGammaMin}, double{kGammaMax}));
  // Kept as typed only if nothing was skipped, rounded or clamped. "2." passes, so the user can go
  // on typing; "2.255" fails on its decimals, and "12" fails because 1200 was clamped to 999.
  bool exact = digits && start == 0 && i == text.size() && decimals <= 2 && scaled == value;
  return {value, !IsPartialEntry(text) && !exact};
}

LocalStamp StampFromSeconds(int32_t seconds) {
  std::time_t t = seconds;
  std::tm tm{};
  gmtime_r(&t, &tm);  // the count is already local: read it without a zone
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int32_t SecondsFromStamp(const LocalStamp& stamp) {
  std::tm tm{};
  tm.tm_year = stamp.year - 1900;
  tm.tm_mon = stamp.month - 1;
  tm.tm_mday = stamp.day;
  tm.tm_hour = stamp.hour;
  tm.tm_min = stamp.minute;
  tm.tm_sec = stamp.second;
  // timegm reverses gmtime_r, so no time zone or daylight saving shift enters in either direction.
  int64_t seconds = timegm(&tm);
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The seconds are dropped from the text, which is why ReadStampText needs the previous value.
std::string StampText(int32_t seconds) {
  const LocalStamp t = StampFromSeconds(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return text;
}

std::optional<int32_t> ReadStampText(std::string_view text, int32_t previous) {
  int parts[5] = {};
  int found = 0;
  // Collects runs of digits and stops after the fifth, so seconds typed after the minute are
  // ignored. A minus sign is a separator like any other character.
  for (std::size_t i = 0; i < text.size() && found < 5;) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    int64_t value = 0;
    // The cap prevents overflow and still lies above the range of each part, so the clamps below
    // decide.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = std::min<int64_t>(value * 10 + (text[i] - '0'), 99999);
    parts[found++] = static_cast<int>(value);
  }
  if (found < 5) return std::nullopt;
  LocalStamp t;
  // "12/03/04 05:06" is 2012, in the field's own order: a year of two digits is this century's.
  if (parts[0] < 100) parts[0] += 2000;
  t.year = std::clamp(parts[0], 1901, 2038);
  t.month = std::clamp(parts[1], 1, 12);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  // The day is clamped last because its limit depends on the year and month: 2023/02/31 becomes
  // the 28th, 2024/02/31 the 29th.
  t.day = std::clamp(parts[2], 1, kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0));
  t.hour = std::clamp(parts[3], 0, 23);
  t.minute = std::clamp(parts[4], 0, 59);
  // Reading back an unchanged text must not alter the setting: 65 shows as "1970/01/01 00:01" and
  // is read as 65 again, not 60.
  const LocalStamp before = StampFromSeconds(previous);
  if (before.year == t.year && before.month == t.month && before.day == t.day && before.hour == t.hour &&
      before.minute == t.minute)
    t.second = before.second;
  return SecondsFromStamp(t);
}

}  // namespace rv
