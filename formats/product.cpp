// Program identity and the process-wide extension lists and image number tables.
#include "formats/product.h"

#include "formats/format_tables.h"

namespace rv {
namespace {

// Image number table; 0 = the command has no picture in that map.
struct PictureRow {
  const char* name;
  int button;
  int menu;
  int toolbar;
};

constexpr PictureRow kPictureRows[] = {
    {"Convert", 2, 18, 42},        {"InFiles", 3, 7, 31},      {"InFolder", 4, 8, 32},
    {"New", 0, 5, 29},             {"Add", 0, 6, 30},          {"OutFolder", 0, 9, 33},
    {"OutFormat", 0, 10, 34},      {"FavFolder", 0, 11, 35},   {"ImportFiles", 0, 12, 36},
    {"ExportFiles", 0, 13, 37},    {"Exit", 0, 14, 38},        {"Copy", 0, 15, 39},
    {"Delete", 0, 16, 40},         {"SelectAll", 0, 17, 41},   {"Error", 0, 19, 43},
    {"Preferences", 0, 20, 44},    {"CustomConverter", 0, 21, 45}, {"Help", 0, 22, 46},
    {"Email", 0, 25, 49},          {"Web", 0, 26, 50},         {"Updates", 0, 27, 51},
    {"About", 0, 28, 52},
};

// The member pointer selects the column, so one function builds all three maps. Zero cells are
// left out: Convert is in each map with 2, 18 and 42, while New is missing from the button map.
std::map<std::string, int> PictureMap(int PictureRow::*column) {
  std::map<std::string, int> map;
  for (const PictureRow& row : kPictureRows)
    if (row.*column != 0) map.emplace(row.name, row.*column);
  return map;
}

}  // namespace

const std::vector<std::string>& PrimaryInputExtensions() {
  static const std::vector<std::string> list{"raw"};
  return list;
}

const std::vector<std::string>& PrimaryOutputExtensions() {
  static const std::vector<std::string> list{"jpg"};
  return list;
}

std::vector<std::string>& InputExtensions() {
  // Stays empty until RebuildInputExtensions runs.
  static std::vector<std::string> list;
  return list;
}

// Needs a filled input table, otherwise the list comes out empty. Types are taken in the order of
// PrimaryInputExtensions and extensions in table order within each, so the list begins raw, raw1,
// raw2, 3fr. Call it again after the table changes.
void RebuildInputExtensions() {
  const OrderedFormatTable& table = InputFormatTable();
  std::vector<std::string> list;
  for (const std::string& type : PrimaryInputExtensions())
    for (const std::string& ext : table.order)
      if (table.byExt.at(ext).Type == type) list.push_back(ext);
  // The list object itself stays, so references from InputExtensions remain valid, but iterators
  // and references to its elements do not.
  InputExtensions() = std::move(list);
}

std::string MakeVersionText(int number) {
  // Each dot goes in front of a character that exists; short numbers get fewer dots.
  std::string text = std::to_string(number);
  if (text.size() > 1) text.insert(1, ".");
  // The length already includes the first dot: 12 is "1.2" with three characters and gets no
  // second one, while 123 goes from "1.23" to "1.2.3".
  if (text.size() > 3) text.insert(3, ".");
  // Drops a final zero part: 120 becomes "1.2.0" and then "1.2".
  if (text.back() == '0') text = text.substr(0, 3);
  return text;
}

std::string MakeProgramTitle(std::string_view name, int number) {
  std::string title(name);
  title += ' ';
  title += MakeVersionText(number);
  return title;
}

std::string ProgramTitle() { return MakeProgramTitle(kProductName, kVersionNumber); }

const std::map<std::string, int>& ButtonImages() {
  // Built once on the first call and shared by later ones.
  static const std::map<std::string, int> map = PictureMap(&PictureRow::button);
  return map;
}

const std::map<std::string, int>& MenuIcons() {
  static const std::map<std::string, int> map = PictureMap(&PictureRow::menu);
  return map;
}

const std::map<std::string, int>& ToolBarIcons() {
  static const std::map<std::string, int> map = PictureMap(&PictureRow::toolbar);
  return map;
}

}  // namespace rv
