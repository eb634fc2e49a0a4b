// The command-line option parser and the profile files.
#include "cli/options.h"

#include <type_traits>
#include <unordered_map>
#include <variant>

#include "engine/finish/write_rule.h"
#include "formats/keywords.h"
#include "settings/strict_values.h"
#include "text/strings.h"

namespace rv {
namespace {

// The options that set no Settings field. The field options are the .option column of the
// settings table (settings_fields.h) and are not repeated here.
enum class JobAction : uint8_t {
  Input, Output, Conversion, Profile, Debug, Quiet, Pause, InputList, InputList0, Shard, Report
};

struct JobOption {
  const char* shortName;  // nullptr when the option has only the long form
  const char* longName;
  JobAction action;
};

constexpr JobOption kJobOptions[] = {
    {"-I", "--INPUT", JobAction::Input},
    {"-O", "--OUTPUT", JobAction::Output},
    {"-C", "--CONVERSION", JobAction::Conversion},
    {nullptr, "--PROFILE", JobAction::Profile},
    {"-D", "--DEBUG", JobAction::Debug},
    {"-Q", "--QUIET", JobAction::Quiet},
    {"-P", "--PAUSE", JobAction::Pause},
    {nullptr, "--INPUT-LIST", JobAction::InputList},
    {nullptr, "--INPUT-LIST0", JobAction::InputList0},
    {nullptr, "--SHARD", JobAction::Shard},
    {nullptr, "--REPORT", JobAction::Report},
};

// Keys a profile accepts in place of a field option.
struct ProfileAlias {
  const char* key;
  const char* option;
};
constexpr ProfileAlias kProfileAliases[] = {
    {"--WM-SOLID-OPACITY", "--FR-SOLID-OPACITY"},
};

bool StartsWith(std::string_view t, std::string_view prefix) { return t.substr(0, prefix.size()) == prefix; }

const JobOption* FindJobOption(std::string_view name) {
  for (const JobOption& o : kJobOptions)
    if ((o.shortName && name == o.shortName) || name == o.longName) return &o;
  return nullptr;
}

void SetInteger(Settings& s, const FieldRow& row, int32_t value) {
  std::visit(
      [&](auto member) {
        auto& field = s.*member;
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, std::string>) field = std::to_string(value);
        else field = static_cast<T>(value);  // 8-bit fields keep the low 8 bits
      },
      row.member);
}

// Stores value in the field of row by the option's kind, then turns the row's switch on.
// False, and nothing stored, when a strict row does not take the value.
bool ApplyField(Settings& s, const FieldRow& row, std::string_view value) {
  if (IsStrict(row) && row.type != FieldType::TXT && row.type != FieldType::F32) {
    if (row.kind == OptKind::Flag) {
      if (!TrimBlanksView(value).empty()) return false;
      SetInteger(s, row, row.value);
    } else {
      const auto strict = ReadOptionValue(row, value);
      if (!strict) return false;
      SetInteger(s, row, *strict);
    }
  } else if (row.kind == OptKind::Flag) SetInteger(s, row, row.value);
  else if (row.type == FieldType::TXT) s.*std::get<std::string Settings::*>(row.member) = std::string(value);
  else if (row.type == FieldType::F32) s.*std::get<float Settings::*>(row.member) = ReadFloat(value);
  else if (row.family >= 0) SetInteger(s, row, KeywordToCode(row.family, TrimBlanksView(value)));
  else SetInteger(s, row, ReadLenientInt(value));
  if (row.sw) s.*row.sw = row.swValue;
  return true;
}

bool IsFilenameMask(const FieldRow& row) {
  const auto* member = std::get_if<std::string Settings::*>(&row.member);
  return member && *member == &Settings::FilenameMask;
}

}  // namespace

int32_t ReadLenientInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == '%')) base = text[i++] == '$' ? 16 : 2;
  uint32_t value = 0;  // wraps like a 32-bit register
  for (; i < text.size(); ++i) {
    const char c = text[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else break;
    if (digit >= base) break;
    value = value * base + digit;
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

std::string OptionName(std::string_view param) {
  const std::string_view t = TrimBlanksView(param);
  if (!StartsWith(t, "-")) return {};
  if (StartsWith(t, "--")) return AsciiUpper(t.substr(0, t.find('=')));
  return AsciiUpper(t);
}

std::string OptionValue(std::string_view param) {
  const std::string_view t = TrimBlanksView(param);
  if (StartsWith(t, "--")) {
    const std::size_t eq = t.find('=');
    if (eq != std::string_view::npos) return std::string(t.substr(eq + 1));
  }
  return std::string(t);
}

const FieldRow* FindOptionField(std::string_view name) {
  static const std::unordered_map<std::string, const FieldRow*> byOption = [] {
    std::unordered_map<std::string, const FieldRow*> map;
    for (const FieldRow& row : SettingsTable())
      if (row.option) map.emplace(AsciiUpper(row.option), &row);
    return map;
  }();
  const auto it = byOption.find(std::string(name));
  return it == byOption.end() ? nullptr : it->second;
}

std::string ParseOptions(const std::vector<std::string>& params, Settings& s, ConversionJob& job,
                         RunFlags& flags) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::string name = OptionName(params[i]);
    if (name.empty()) continue;

    if (const JobOption* option = FindJobOption(name)) {
      switch (option->action) {
        case JobAction::Input:
        case JobAction::Output:
        case JobAction::Conversion: {
          // The short form takes the next parameter as its value.
          if (!StartsWith(TrimBlanksView(params[i]), "--")) ++i;
          const std::string value = i < params.size() ? OptionValue(params[i]) : std::string();
          if (value.empty() || value.front() == '-') return kErrorParameterCount;
          if (option->action == JobAction::Input) {
            job.InputFolder = value;
            job.CommandLineRun = 1;
            flags.inputs.push_back(value);
          } else if (option->action == JobAction::Output) {
            job.OutputFolder = value;
          } else {
            job.OutputExtension = value;
          }
          break;
        }
        case JobAction::Profile: {
          const std::string value = OptionValue(params[i]);
          if (value.empty() || StartsWith(value, "--")) return kErrorParameterCount;
          IniDocument doc;
          if (!ReadIniFile(value, doc)) return kErrorProfile;
          if (auto error = ApplyProfile(doc, s); !error.empty()) return error;
          RunWriteRule().Protect(value);  // read by the run: no output may replace it
          break;
        }
        case JobAction::InputList:
        case JobAction::InputList0:
        case JobAction::Shard:
        case JobAction::Report: {
          // Long forms only, with "=": "--input-list=-" reads standard input.
          const std::string value = OptionValue(params[i]);
          if (value.empty() || StartsWith(value, "--")) return kErrorParameterCount;
          if (option->action == JobAction::InputList || option->action == JobAction::InputList0) {
            flags.inputLists.push_back({value, option->action == JobAction::InputList0});
            job.CommandLineRun = 1;
          } else if (option->action == JobAction::Shard) {
            flags.shard = value;
          } else {
            flags.report = value;
          }
          break;
        }
        case JobAction::Debug: job.LogMode = "DEBUG"; break;
        case JobAction::Quiet: flags.quiet = true; break;
        case JobAction::Pause: flags.pause = true; break;
      }
      continue;
    }

    // Unknown names (bare file names, misspelt options, "-h" past the first place) are skipped.
    const FieldRow* row = FindOptionField(name);
    if (!row) continue;
    if (row->kind == OptKind::Flag) {
      // Anything after "=" is ignored, except by the new flags, which take no value.
      if (IsStrict(*row) && params[i].find('=') != std::string::npos) return InvalidValueText(*row);
      ApplyField(s, *row, {});
      continue;
    }
    // Value options exist only as --name=value; without "=" the value is the parameter itself.
    const std::string value = OptionValue(params[i]);
    if (value.empty() || StartsWith(value, "--")) return kErrorParameterCount;
    if (!ApplyField(s, *row, value)) return InvalidValueText(*row);
  }
  return {};
}

std::string ApplyProfile(const IniDocument& doc, Settings& s) {
  const IniGroup* group = doc.FindGroup("CLI");
  if (!group) return {};
  for (const IniEntry& entry : group->entries) {  // file order, first occurrence of each key
    std::string key = AsciiUpper(entry.key);
    for (const ProfileAlias& alias : kProfileAliases)
      if (key == alias.key) key = alias.option;
    // Only field options: input, output, conversion, profile, debug, quiet and pause are not
    // accepted in a profile.
    const FieldRow* row = FindOptionField(key);
    if (!row) continue;
    if (row->type != FieldType::TXT) {
      // No emptiness test: an empty number reads as 0 (a new row refuses it).
      if (!ApplyField(s, *row, entry.value)) return InvalidValueText(*row);
      continue;
    }
    std::string text = TextValue(entry.value);
    if (IsFilenameMask(*row)) {  // quotes keep blanks at either end of a mask
      if (!text.empty() && text.front() == '"') text.erase(0, 1);
      if (!text.empty() && text.back() == '"') text.pop_back();
    }
    if (!ApplyField(s, *row, text)) return InvalidValueText(*row);
  }
  return {};
}

bool LoadProfile(const std::string& path, Settings& s) {
  if (path.empty()) return false;
  IniDocument doc;
  if (!ReadIniFile(path, doc)) return false;
  return ApplyProfile(doc, s).empty();
}

}  // namespace rv
