#pragma once
// Text and number conversions of the preferences dialog, free of the toolkit.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/strings.h"

namespace rv {

struct NamedColor {
  const char* rrggbb;  // upper case
  const char* key;     // key of group "Preferences"
};
std::span<const NamedColor> NamedColors();

// The name a colour list shows: the named colour's text, else "Color #RRGGBB".
std::string ColorName(std::string_view rrggbb);

// Blanks removed at both ends, then every TAB, CR and LF removed.
std::string SanitizeText(std::string_view text);
// The comma-separated fields of a settings list, each with blanks removed at both ends.
std::vector<std::string> SplitList(std::string_view list);

// The decimal number at the start of text after blanks and an optional sign; no digits give
// 0. Saturates at the int32 limits instead of wrapping.
int32_t LeadingInteger(std::string_view text);

// What a spin box shows after its text changed: the value clamped to the range, and whether
// the text has to be replaced by it. An empty or sign-only text is left alone while the user
// is still typing; its value is still clamp(0).
struct SpinText {
  int32_t value;
  bool rewrite;
};
SpinText ReadSpinText(std::string_view text, int32_t lo, int32_t hi);

// The gamma spin box holds gamma x 100 in 1..999 and shows it with two decimals.
inline constexpr int32_t kGammaMin = 1;
inline constexpr int32_t kGammaMax = 999;
int32_t GammaSpinValue(float gamma);     // ImageGamma -> spin value
std::string GammaText(int32_t value);    // 220 -> "2.20"
// A plain decimal typed exactly (2, 2.2, 2.25) is kept as typed; anything rounded, clamped or
// followed by other characters is rewritten.
SpinText ReadGammaText(std::string_view text);

// CustomTimestamp is counted in local time: seconds since 1970-01-01 00:00 of the local clock.
struct LocalStamp {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
LocalStamp StampFromSeconds(int32_t seconds);
int32_t SecondsFromStamp(const LocalStamp& stamp);  // clamped to the int32 range

// The timestamp field shows and edits "yyyy/mm/dd hh:mm".
inline constexpr std::size_t kStampTextLength = 16;
std::string StampText(int32_t seconds);
// The seconds of a typed stamp: five numbers in that order, any non-digits between them;
// each clamped to its range (the day to its month; a year below 100 is 2000 more). The seconds of `previous` are kept when
// the minute is the same, else 0. Nothing when five numbers are not there.
std::optional<int32_t> ReadStampText(std::string_view text, int32_t previous);

}  // namespace rv
