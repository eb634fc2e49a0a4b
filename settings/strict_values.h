#pragma once
// The rows of the group "Extensions" take only values they know: a keyword of their family,
// a whole decimal number inside the row's .lo..hi, a flag without a value. The older rows
// keep their lenient reading (cli/options.cpp, settings/config_file.cpp), and so do text and
// float rows of the group.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace rv {

bool IsStrict(const FieldRow& row);

// The smallest and largest value of a number or code row: the family's codes, 0..1 for a
// flag, else .lo..hi within the field's type.
int32_t LowestValue(const FieldRow& row);
int32_t HighestValue(const FieldRow& row);
// Whether a strict row takes value (a family row only its codes); any value for other rows.
bool AllowsValue(const FieldRow& row, int32_t value);
// value moved into LowestValue..HighestValue of a strict row; unchanged for other rows.
int32_t ClampToRow(const FieldRow& row, int32_t value);

// The value a strict row takes from an option or a profile: the family's keyword (any case),
// or the number; blanks and tabs around it are ignored. Nothing for anything else.
std::optional<int32_t> ReadOptionValue(const FieldRow& row, std::string_view text);
// The same for config.ini, which stores codes as numbers.
std::optional<int32_t> ReadStoredValue(const FieldRow& row, std::string_view text);

// "Invalid if-exists value": the option without its dashes, in lower case.
std::string InvalidValueText(const FieldRow& row);

}  // namespace rv
