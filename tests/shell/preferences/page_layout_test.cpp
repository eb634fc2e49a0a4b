// The page tables against the settings table and the language table.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "formats/keywords.h"
#include "settings/settings.h"
#include "settings/strict_values.h"
#include "shell/preferences/core/page_layout.h"
#include "shell/preferences/core/preferences_rules.h"
#include "text/language_table.h"

namespace rv {
namespace {

template <typename Visit>
void ForEachRow(Visit visit) {
  for (const PageDef& page : PreferencePages()) {
    for (const RowDef& row : page.body.rows) visit(page, row);
    for (const PanelDef& panel : page.subpanels)
      for (const RowDef& row : panel.rows) visit(page, row);
  }
}

// Fields a row stores: its own and, for some kinds, the one named by extra.
std::vector<std::string> StoredFields(const RowDef& row) {
  std::vector<std::string> fields;
  if (*row.field) fields.push_back(row.field);
  bool extraIsField = row.kind == RowKind::ColorList || row.kind == RowKind::FontList ||
                      (row.kind == RowKind::Number && *row.extra);
  if (extraIsField) fields.push_back(row.extra);
  return fields;
}

TEST(PageLayoutTest, PagesInOrder) {
  std::vector<std::string> titles;
  for (const PageDef& page : PreferencePages()) titles.push_back(page.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"General", "Interface", "Input", "Output", "Transform",
                                              "Adjustment", "Frame", "Watermark", "Advanced"}));
  EXPECT_EQ(std::string(PreferencePages()[kOutputPage].title), "Output");
}

TEST(PageLayoutTest, EveryTextHasAnEntry) {
  ForEachRow([](const PageDef& page, const RowDef& row) {
    EXPECT_NE(GetText("Preferences", row.label), kNoStringError) << page.title << ": " << row.label;
    if (row.kind == RowKind::Count) EXPECT_NE(GetText("Preferences", row.extra), kNoStringError) << row.label;
    if (row.literal) return;
    for (const std::string& item : row.items)
      EXPECT_NE(GetText("Preferences", item), kNoStringError) << row.label << ": " << item;
  });
  for (const PageDef& page : PreferencePages()) EXPECT_NE(GetText("Preferences", page.title), kNoStringError);
}

TEST(PageLayoutTest, EveryEditedFieldIsBoundOnce) {
  std::map<std::string, int> bound;
  ForEachRow([&](const PageDef&, const RowDef& row) {
    for (const std::string& field : StoredFields(row)) {
      EXPECT_NE(FindField(field), nullptr) << field;
      ++bound[field];
    }
  });
  // Language is always "en", the update date and CFG belong to other parts, the colour
  // correction switch is derived.
  const std::set<std::string> notEdited{"Cfg", "Language", "UpdateDate", "DoImageColorCorrection"};
  const std::set<std::string> groups{"General", "Interface", "Input", "Output", "Transform",
                                     "Adjustment", "Frame", "Watermark", "Advanced"};
  for (const FieldRow& field : SettingsTable()) {
    if (!groups.contains(field.group) || notEdited.contains(field.name)) continue;
    EXPECT_EQ(bound[field.name], 1) << field.name;
  }
  // The settings of [Extensions] have their rows on the page they belong to; the RAW load
  // choices on the Input page.
  for (const char* name : {"RawBrightness", "RawLook", "PreviewMinSize", "PreviewCopy"}) EXPECT_EQ(bound[name], 1) << name;
  // Rows added later live in [Extensions]; only some of them have a preferences row.
  for (const auto& [name, count] : bound) {
    EXPECT_TRUE(groups.contains(FindField(name)->group) || std::string(FindField(name)->group) == "Extensions")
        << name;
    EXPECT_EQ(count, 1) << name;
  }
}

// A list row stores the item's index, which must be the code of the keyword it names.
TEST(PageLayoutTest, KeywordListsOfExtensionRowsAreInCodeOrder) {
  struct Case {
    const char* field;
    const char* page;
    int family;
  };
  for (const Case& c : {Case{"Metadata", "Advanced", kFamMetadata}}) {
    const RowDef* found = nullptr;
    ForEachRow([&](const PageDef& page, const RowDef& row) {
      if (std::string(row.field) == c.field && std::string(page.title) == c.page) found = &row;
    });
    ASSERT_NE(found, nullptr) << c.field;
    EXPECT_EQ(found->kind, RowKind::List);
    for (size_t code = 0; code < found->items.size(); ++code) {
      std::string shown = GetText("Preferences", found->items[code]);
      for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      EXPECT_EQ(shown, CodeToKeyword(c.family, static_cast<int32_t>(code))) << c.field << " " << code;
    }
    EXPECT_EQ(CodeToKeyword(c.family, static_cast<int32_t>(found->items.size())), "") << "a keyword without an item";
  }
}

// The rows of the new settings offer what the settings table takes: a list one item per code
// of the family (the index stored is the code), a count list the table's range.
TEST(PageLayoutTest, NewRowsOfferTheTablesChoicesAndRange) {
  int checked = 0;
  ForEachRow([&](const PageDef&, const RowDef& row) {
    const FieldRow* field = *row.field ? FindField(row.field) : nullptr;
    if (!field || !IsStrict(*field)) return;
    if (row.kind == RowKind::List) {
      ASSERT_GE(field->family, 0) << row.field;
      EXPECT_EQ(row.items.size(), FamilyKeywords(field->family).size()) << row.field;
      EXPECT_EQ(LowestValue(*field), 0) << row.field;
      EXPECT_EQ(HighestValue(*field), static_cast<int32_t>(row.items.size()) - 1) << row.field;
      ++checked;
    } else if (row.kind == RowKind::Count) {
      EXPECT_EQ(LowestValue(*field), 0) << row.field;
      EXPECT_EQ(row.hi, HighestValue(*field)) << row.field;
      ++checked;
    }
  });
  EXPECT_GE(checked, 3);  // Metadata, RAW Brightness, Jobs
}

TEST(PageLayoutTest, OutputPanelsInTableOrderEachWithItsBitDepthFirst) {
  const PageDef& output = PreferencePages()[kOutputPage];
  std::vector<std::string> names;
  for (const PanelDef& panel : output.subpanels) {
    names.push_back(panel.name);
    ASSERT_FALSE(panel.rows.empty());
    const RowDef& first = panel.rows.front();
    EXPECT_EQ(first.kind, RowKind::BitDepth);
    EXPECT_EQ(first.extra, panel.name);
    EXPECT_EQ(FindField(first.field)->format, panel.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"bmp", "dds", "exr", "gif", "hdr", "ico", "j2k", "jng",
                                             "jp2", "jpg", "jxr", "pbm", "pcx", "pfm", "pgm", "png",
                                             "ppm", "psd", "tga", "tiff", "wbmp", "webp", "xpm"}));
}

TEST(PageLayoutTest, FormatPanelsHoldOnlyTheirFormatsFields) {
  for (int page : {2, kOutputPage})
    for (const PanelDef& panel : PreferencePages()[page].subpanels)
      for (const RowDef& row : panel.rows)
        if (*row.field) {
          // The later group's rows here are all RAW load choices; their fields name no format.
          const FieldRow* field = FindField(row.field);
          const bool later = std::string_view(field->group) == "Extensions";
          EXPECT_EQ(later ? "raw" : field->format, panel.name) << row.field;
        }
}

TEST(PageLayoutTest, RulesNameExistingRowsAndPanels) {
  std::map<std::string, RowKind> kinds;
  std::set<std::string> panels;
  ForEachRow([&](const PageDef&, const RowDef& row) {
    if (*row.field) kinds[row.field] = row.kind;
  });
  for (const PageDef& page : PreferencePages())
    for (const PanelDef& panel : page.subpanels) panels.insert(panel.name);
  for (const DependentRule& rule : DependentRules()) {
    ASSERT_TRUE(kinds.contains(rule.governor)) << rule.governor;
    RowKind kind = kinds[rule.governor];
    EXPECT_TRUE(kind == RowKind::List || kind == RowKind::Check) << rule.governor;
    for (const std::string& target : rule.targets)
      EXPECT_TRUE(rule.effect == RuleEffect::Show && panels.contains(target) ? true : kinds.contains(target))
          << rule.governor << " -> " << target;
  }
}

}  // namespace
}  // namespace rv
