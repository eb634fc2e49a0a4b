#pragma once
// The input and output format tables.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// Record shared by both tables. In the input table Fif is 0 and Depths empty; in
// the output table Type is the extension itself.
struct FormatEntry {
  int32_t Fif = 0;
  std::string Type;
  std::string Description;
  std::string Depths;  // output table: allowed bits per pixel, ascending, "8,24"
};

using FormatTable = std::map<std::string, FormatEntry>;

// A format table keyed by lower-case extension (no dot) that also remembers the order in
// which the entries were added ("table order").
struct OrderedFormatTable {
  FormatTable byExt;
  std::vector<std::string> order;  // keys of byExt in insertion order

  // Exact (case-sensitive) lookup; nullptr when ext is not a key.
  const FormatEntry* Find(std::string_view ext) const;
  // Adds ext at the end of the order; an existing key keeps its place and gets the new entry.
  void Add(const std::string& ext, FormatEntry entry);
  void Clear();
  size_t size() const { return order.size(); }
};

// Process-wide tables, empty until filled.
OrderedFormatTable& InputFormatTable();
OrderedFormatTable& OutputFormatTable();

// Replace the table's contents with the 79 input entries / 20 output entries
//. Refilling gives the same table.
void FillInputFormatTable();
void FillOutputFormatTable();

// The numbers of a Depths text ("1,4,8" -> {1, 4, 8}); each piece read as a decimal number.
std::vector<int32_t> ParseDepths(std::string_view depths);

// True when bpp is 0 (automatic) or one of the depths of ext in OutputFormatTable(). An
// extension without an entry allows only 0.
bool IsAllowedBpp(std::string_view ext, int32_t bpp);

}  // namespace rv
