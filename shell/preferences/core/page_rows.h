/*
 * Builds the RowDef values that the page functions put into their panels, one short call per row.
 * The kind set here later decides in MakeRow which controls are made, and the field name ties the
 * row to the settings table. Members that a kind does not need keep their RowDef defaults.
 */
#pragma once
// Short forms for the page tables.
#include "settings/strict_values.h"
#include "shell/preferences/core/page_layout.h"

namespace rv::rows {

inline RowDef List(const char* label, const char* field, std::vector<std::string> items) {
  return {.kind = RowKind::List, .label = label, .field = field, .items = std::move(items)};
}
inline RowDef Check(const char* label, const char* field) {
  return {.kind = RowKind::Check, .label = label, .field = field};
}
inline RowDef Slider(const char* label, const char* field, int32_t lo, int32_t hi, int32_t offset = 0) {
  return {.kind = RowKind::Slider, .label = label, .field = field, .lo = lo, .hi = hi, .offset = offset};
}
// The unit names travel in items and the field for the chosen unit in extra; Pixels has one unit
// and so names no field.
inline RowDef Number(const char* label, const char* field, std::vector<std::string> units,
                      const char* unitField = "") {
  return {.kind = RowKind::Number, .label = label, .field = field, .items = std::move(units), .extra = unitField};
}
inline RowDef Pixels(const char* label, const char* field) { return Number(label, field, {"Pixels"}); }
// noneKey for 0, then 1 up to the highest value the settings table gives the field.
inline RowDef Count(const char* label, const char* field, const char* noneKey) {
  // FindField's result is dereferenced at once, so field must be a name in the settings table.
  return {.kind = RowKind::Count, .label = label, .field = field, .hi = HighestValue(*FindField(field)), .extra = noneKey};
}
inline RowDef Swatch(const char* label, const char* field) {
  return {.kind = RowKind::Swatch, .label = label, .field = field};
}
inline RowDef Of(RowKind kind, const char* label, const char* field, const char* extra = "") {
  return {.kind = kind, .label = label, .field = field, .extra = extra};
}

// Row by row from the top, so an index is 3 * row + column: Middle-Center is 3 * 1 + 1 = 4.
inline const std::vector<std::string> kPositions{"Top-Left",    "Top-Center",    "Top-Right",
                                                 "Middle-Left", "Middle-Center", "Middle-Right",
                                                 "Bottom-Left", "Bottom-Center", "Bottom-Right"};

}  // namespace rv::rows
