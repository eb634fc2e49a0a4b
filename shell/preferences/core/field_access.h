#pragma once
// Typed access to one settings field through its row of the settings table.
#include <cstdint>
#include <string>

#include "settings/settings.h"

namespace rv {

// Integer fields of either width; 8-bit fields keep the low 8 bits on writing.
int32_t FieldInt(const Settings& s, const FieldRow& row);
void SetFieldInt(Settings& s, const FieldRow& row, int32_t value);
// Text and float fields; the row must be of that type.
std::string& FieldString(Settings& s, const FieldRow& row);
const std::string& FieldString(const Settings& s, const FieldRow& row);
float& FieldFloat(Settings& s, const FieldRow& row);

}  // namespace rv
