/*
 * Holds the process-wide settings record and the row table generated from RV_SETTINGS_FIELDS, and
 * converts between a field's value and its config.ini text. Each row carries a member pointer in a
 * variant, so one generic visitor can read or write a field of whichever type it has. Defaults
 * take the same road as file values: the row's default text goes through SetFieldFromText, unless
 * the row asks for a computed default. Desktop must hold the real screen size before a reset,
 * because the centred window position is worked out from it at that moment.
 */
#include "settings/settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "formats/keywords.h"
#include "formats/product.h"
#include "text/strings.h"

namespace rv {

// Starts with zeros and empty strings; the table's defaults arrive only through a reset or a load.
Settings gSettings;

namespace {

// __VA_OPT__ adds the comma only when a row has extras. The extras are designated initialisers, so
// they must follow FieldRow's declaration order to compile.
#define RV_ROW(N, T, G, K, D, ...)                                                        \
  FieldRow{.name = #N, .type = FieldType::T, .group = G, .key = K, .deflt = D, \
           .member = &Settings::N __VA_OPT__(, ) __VA_ARGS__},
const std::array<FieldRow, kFieldCount> kTable{{RV_SETTINGS_FIELDS(RV_ROW)}};
#undef RV_ROW

// A 1920 wide desktop and a 510 wide window give (1920 - 510) / 2 = 705. A window as large as the
// desktop or larger gets 100, so the result is never negative.
int32_t CentredPosition(int desktop, int size) { return desktop > size ? (desktop - size) / 2 : 100; }

}  // namespace

const std::array<FieldRow, kFieldCount>& SettingsTable() { return kTable; }

// Matches the C++ member name, case-sensitively, not the config.ini key; nullptr when no row has
// it.
const FieldRow* FindField(std::string_view name) {
  for (const auto& row : kTable)
    if (name == row.name) return &row;
  return nullptr;
}

DesktopSize& Desktop() {
  static DesktopSize size;
  return size;
}

// Adds the zone's current offset to UTC, so at UTC+2 the result is 7200 ahead of time().
int32_t LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int32_t>(now + local.tm_gmtoff);
}

// Stops at the first non-digit and never fails: "-12px" gives -12, "abc" gives 0, and "4294967297"
// wraps to 1.
int32_t ReadAtoi(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t value = 0;  // wraps like a 32-bit register, never undefined
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// The words match as prefixes in any case, before number parsing; text without a digit gives 0.
float ReadFloat(std::string_view text) {
  std::size_t b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return 0.0f;
  text.remove_prefix(b);
  if (EqualNoCase(text.substr(0, 9), "+Infinity")) return INFINITY;
  if (EqualNoCase(text.substr(0, 9), "-Infinity")) return -INFINITY;
  if (EqualNoCase(text.substr(0, 8), "Infinity")) return INFINITY;
  if (EqualNoCase(text.substr(0, 3), "NaN")) return NAN;
  // Decimal with a dot whatever the locale: parse by hand.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0.0;
  bool digits = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, digits = true)
    value = value * 10.0 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, scale /= 10.0, digits = true)
      value += (text[i] - '0') * scale;
  }
  // "1.5e2" gives 1.5 * 10^2 = 150. An "e" with no digits after it is ignored, so "1e+" stays 1.
  if (digits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      int exponent = 0;
      // The cap at 400 keeps a long exponent from overflowing int, and is already beyond double's
      // range.
      for (; j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])); ++j)
        exponent = std::min(exponent * 10 + (text[j] - '0'), 400);
      // 0 * 10^400 and inf * 10^-400 would give NaN: a zero or overflowed mantissa stays as it is.
      if (value != 0.0 && !std::isinf(value)) value *= std::pow(10.0, expNegative ? -exponent : exponent);
    }
  }
  if (!digits) return 0.0f;
  return static_cast<float>(negative ? -value : value);
}

std::string FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Infinity" : "-Infinity";
  char buffer[64];
  // 64 bytes suffice: the largest float has 39 integer digits, plus sign, point, six decimals and
  // terminator.
  std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(value));
  return buffer;
}

std::string FieldText(const Settings& s, const FieldRow& row) {
  return std::visit(
      [&](auto member) -> std::string {
        const auto& v = s.*member;
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, float>) return FloatText(v);
        else return std::to_string(static_cast<int>(v));
      },
      row.member);
}

// An 8-bit field given "300" stores 44, as 300 - 256 = 44.
void SetFieldFromText(Settings& s, const FieldRow& row, std::string_view text) {
  std::visit(
      [&](auto member) {
        auto& v = s.*member;
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) v = std::string(text);
        else if constexpr (std::is_same_v<T, float>) v = ReadFloat(text);
        else v = static_cast<T>(ReadAtoi(text));  // 8-bit fields keep the low 8 bits
      },
      row.member);
}

void SetDefault(Settings& s, const FieldRow& row, bool commandLine) {
  switch (row.dyn) {
    case Dyn::None: SetFieldFromText(s, row, row.deflt); break;
    // std::get throws if the row's member is not an int32_t, so Dyn::Now belongs on I32 rows only.
    case Dyn::Now: s.*std::get<int32_t Settings::*>(row.member) = LocalNow(); break;
    case Dyn::CentredX: s.WindowX = CentredPosition(Desktop().width, s.WindowWidth); break;
    case Dyn::CentredY: s.WindowY = CentredPosition(Desktop().height, s.WindowHeight); break;
    case Dyn::FirstInput: s.InputFormat = PrimaryInputExtensions().front(); break;
    case Dyn::FirstOutput: s.OutputFormat = PrimaryOutputExtensions().front(); break;
    case Dyn::KeepAspect: s.KeepAspectRatio = commandLine ? 0 : 1; break;
  }
}

void ResetSettings(Settings& s, bool commandLine) {
  // Fields without a key (the config path, the instance handle, the layout
  // heights) belong to the running program and are left alone. Computed
  // defaults come second: the centred position needs the default size.
  for (const auto& row : kTable)
    if (row.Stored() && row.dyn == Dyn::None) SetDefault(s, row, commandLine);
  // WindowX and WindowY stand before WindowWidth and WindowHeight in the table, so a single pass
  // would centre using the old size.
  for (const auto& row : kTable)
    if (row.Stored() && row.dyn != Dyn::None) SetDefault(s, row, commandLine);
}

}  // namespace rv
