/*
 * Each settings row holds a pointer to a member of one of several types, and these functions find
 * out which type it is to read or write that field in a given Settings object.
 */
#include "shell/preferences/core/field_access.h"

#include <variant>

namespace rv {

int32_t FieldInt(const Settings& s, const FieldRow& row) {
  if (auto m = std::get_if<int8_t Settings::*>(&row.member)) return s.**m;
  if (auto m = std::get_if<int32_t Settings::*>(&row.member)) return s.**m;
  // Drops the fraction: 2.7 reads as 2.
  if (auto m = std::get_if<float Settings::*>(&row.member)) return static_cast<int32_t>(s.**m);
  return ReadAtoi(s.*std::get<std::string Settings::*>(row.member));
}

void SetFieldInt(Settings& s, const FieldRow& row, int32_t value) {
  // Writing 300 to an 8-bit field stores 44.
  if (auto m = std::get_if<int8_t Settings::*>(&row.member)) s.**m = static_cast<int8_t>(value);
  else if (auto m = std::get_if<int32_t Settings::*>(&row.member)) s.**m = value;
  else if (auto m = std::get_if<float Settings::*>(&row.member)) s.**m = static_cast<float>(value);
  else s.*std::get<std::string Settings::*>(row.member) = std::to_string(value);
}

std::string& FieldString(Settings& s, const FieldRow& row) {
  // std::get throws std::bad_variant_access when the row is bound to a field of another type.
  return s.*std::get<std::string Settings::*>(row.member);
}

const std::string& FieldString(const Settings& s, const FieldRow& row) {
  return s.*std::get<std::string Settings::*>(row.member);
}

float& FieldFloat(Settings& s, const FieldRow& row) { return s.*std::get<float Settings::*>(row.member); }

}  // namespace rv
