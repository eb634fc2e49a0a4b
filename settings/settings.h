#pragma once
// The one record of every user option, and the table that describes it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace rv {

enum class FieldType : uint8_t { I8, I32, F32, TXT };

// How an option reads its value; Auto derives it from the field's type and family.
enum class OptKind : uint8_t { Auto, Flag };

// Defaults that are computed when the record is reset.
enum class Dyn : uint8_t { None, Now, CentredX, CentredY, FirstInput, FirstOutput, KeepAspect };

// How a field reaches config.ini.
enum class Persist : uint8_t {
  Saved,          // read and written
  ReadOnly,       // read and kept, never written
  Geometry,       // written only while SaveWindowPosition is set
  AlwaysDefault,  // read, but always written as its default
};

#define RV_CTYPE_I8 int8_t
#define RV_CTYPE_I32 int32_t
#define RV_CTYPE_F32 float
#define RV_CTYPE_TXT std::string

struct Settings {
#define RV_DECLARE_FIELD(name, type, ...) RV_CTYPE_##type name{};
#include "settings/settings_fields.h"
  RV_SETTINGS_FIELDS(RV_DECLARE_FIELD)
#undef RV_DECLARE_FIELD
};

using FieldMember =
    std::variant<int8_t Settings::*, int32_t Settings::*, float Settings::*, std::string Settings::*>;

struct FieldRow {
  const char* name;
  FieldType type;
  const char* group;
  const char* key;
  const char* deflt;
  FieldMember member;
  const char* option = nullptr;
  OptKind kind = OptKind::Auto;
  int value = 0;
  int8_t Settings::*sw = nullptr;
  int8_t swValue = 0;
  int family = -1;
  int32_t lo = INT32_MIN, hi = INT32_MAX;
  const char* format = "";
  const char* report = nullptr;
  Dyn dyn = Dyn::None;
  const char* missing = nullptr;
  Persist persist = Persist::Saved;
  bool late = false;

  bool Stored() const { return *key != '\0'; }
  // The label of the debug report: the key unless the row names another.
  const char* ReportLabel() const { return report ? report : key; }
};

#define RV_COUNT_FIELD(...) +1
inline constexpr std::size_t kFieldCount = 0 RV_SETTINGS_FIELDS(RV_COUNT_FIELD);
#undef RV_COUNT_FIELD

const std::array<FieldRow, kFieldCount>& SettingsTable();
const FieldRow* FindField(std::string_view name);

// The process-wide record.
extern Settings gSettings;

// Desktop size used by the centred default window position; the window layer
// sets it before resetting, a command-line run leaves the fallback.
struct DesktopSize {
  int width = 1920;
  int height = 1080;
};
DesktopSize& Desktop();

// Seconds since 1970-01-01 00:00:00 counted in local time.
int32_t LocalNow();

// Sets every field to its default, in field order; commandLine changes only KeepAspectRatio.
void ResetSettings(Settings& s, bool commandLine);
inline void ResetSettings(bool commandLine) { ResetSettings(gSettings, commandLine); }
// The default of one field as ResetSettings sets it (computed defaults included; the centred
// window position uses the current WindowWidth / WindowHeight).
void SetDefault(Settings& s, const FieldRow& row, bool commandLine);

// Field values as config.ini writes them, and back with its reading rules.
std::string FieldText(const Settings& s, const FieldRow& row);
void SetFieldFromText(Settings& s, const FieldRow& row, std::string_view text);

// The reading rules of config.ini and the option parser for numbers.
int32_t ReadAtoi(std::string_view text);
float ReadFloat(std::string_view text);
std::string FloatText(float value);

}  // namespace rv
