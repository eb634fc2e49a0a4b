// Rows whose control is a plain list: settings lists, fixed items, themes, bit depths.
#include <wx/choice.h>
#include <wx/odcombo.h>

#include <algorithm>
#include <map>

#include "formats/format_tables.h"
#include "shell/preferences/core/field_access.h"
#include "shell/preferences/core/list_items.h"
#include "shell/preferences/pref_rows.h"

namespace rv {

namespace {

// Builds preference rows where the user picks one entry from a closed list, and converts between
// the picked index and the stored setting. MakeListRow chooses the row type from def.kind, and the
// constructor creates the control with its texts. Fill then turns a setting into a selection, and
// Store turns the selection back into a setting. A pick by the user is passed on through Notify.
// Value is -1 while nothing is selected, so code that uses it as an index or a number has to allow
// for that.
class ChoiceRow : public BoundRow {
 public:
  ChoiceRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page,
            const std::vector<std::string>& items)
      : BoundRow(def, host, parent, y, page) {
    wxArrayString texts;
    for (const std::string& item : items) texts.Add(Wx(item));
    choice_ = Add(new wxChoice(parent, wxID_ANY, wxPoint(kControlX, y), wxSize(240, 21), texts));
    // Only a pick by the user raises this event; SetSelection does not, so filling the row causes
    // no Notify.
    choice_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Notify(); });
  }
  int Value() const override { return choice_->GetSelection(); }
  void SetValue(int index) override { choice_->SetSelection(index); }

 protected:
  wxChoice* choice_;
};

// Gives one text per item in the order of def.items, so a selected index is also a position there.
// Literal items are shown as written, the others are keys looked up with PrefText.
std::vector<std::string> ItemTexts(const RowDef& def) {
  std::vector<std::string> texts;
  for (const std::string& key : def.items) texts.push_back(def.literal ? key : Utf8(PrefText(key)));
  return texts;
}

// The setting is the item's index itself, so reordering def.items changes what stored numbers
// mean.
class ListRow : public ChoiceRow {
 public:
  ListRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : ChoiceRow(def, host, parent, y, page, ItemTexts(def)) {}
  void Fill(Settings& s) override { SetValue(ListSelection(FieldInt(s, *field), def.items.size())); }
  // No selection (-1) is stored as 0, never as a negative number.
  void Store(Settings& s) const override { SetFieldInt(s, *field, std::max(Value(), 0)); }
};

// A number of things, or none given: the first item (the text of extra) is 0. The list is
// the field's range in the settings table, so a number beyond it is shown as its end. Its
// hundreds of items open in a list of a few rows that scrolls, not one as high as the screen.
class CountRow : public BoundRow {
 public:
  CountRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page) : BoundRow(def, host, parent, y, page) {
    wxArrayString texts;
    for (const std::string& item : Items(def)) texts.Add(Wx(item));
    list_ = Add(new wxOwnerDrawnComboBox(parent, wxID_ANY, wxString(), wxPoint(kControlX, y), wxSize(240, 21), texts,
                                         wxCB_READONLY));
    list_->SetPopupMaxHeight(list_->FromDIP(kPopupHeight));
    list_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { Notify(); });
  }
  int Value() const override { return list_->GetSelection(); }
  void SetValue(int index) override { list_->SetSelection(index); }
  void Fill(Settings& s) override {
    // With hi = 300 a stored 500 selects 300 and a stored -5 selects 0. The count is hi + 1
    // because index 0 is the text for none; hi must not be negative, or the clamp's bounds would
    // be reversed.
    SetValue(ListSelection(std::clamp(FieldInt(s, *field), 0, def.hi), static_cast<std::size_t>(def.hi) + 1));
  }
  void Store(Settings& s) const override { SetFieldInt(s, *field, std::max(Value(), 0)); }

 private:
  // Index and number coincide: for hi = 3 the items are the extra text, "1", "2" and "3".
  static std::vector<std::string> Items(const RowDef& def) {
    std::vector<std::string> items{Utf8(PrefText(def.extra))};
    for (int n = 1; n <= def.hi; ++n) items.push_back(std::to_string(n));
    return items;
  }
  static constexpr int kPopupHeight = 200;  // about ten rows
  wxOwnerDrawnComboBox* list_;
};

// One item that only names something; nothing is stored.
class FixedRow : public ChoiceRow {
 public:
  FixedRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : ChoiceRow(def, host, parent, y, page, ItemTexts(def)) {
    SetValue(0);
  }
};

class ThemeRow : public ChoiceRow {
 public:
  ThemeRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page, std::vector<ThemeItem> items)
      : ChoiceRow(def, host, parent, y, page, Names(items)), items_(std::move(items)) {}
  void Fill(Settings& s) override {
    // Remembered for Key, which returns it when the list has no selection.
    filled_ = FieldString(s, *field);
    SetValue(ThemeSelection(items_, filled_));
  }
  void Store(Settings& s) const override { FieldString(s, *field) = Key(); }
  // Without a selection the configured theme stays.
  std::string Key() const override { return Value() >= 0 ? items_[static_cast<std::size_t>(Value())].key : filled_; }

 private:
  static std::vector<std::string> Names(const std::vector<ThemeItem>& items) {
    std::vector<std::string> names;
    for (const ThemeItem& item : items) names.push_back(item.name);
    return names;
  }
  std::vector<ThemeItem> items_;
  std::string filled_;
};

// The setting is not the index here: both directions go through items_, which must stay the same
// list the control shows.
class BitDepthRow : public ChoiceRow {
 public:
  BitDepthRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page, std::vector<std::string> items)
      : ChoiceRow(def, host, parent, y, page, items), items_(std::move(items)) {}
  void Fill(Settings& s) override { SetValue(BitDepthSelection(items_, FieldInt(s, *field))); }
  void Store(Settings& s) const override { SetFieldInt(s, *field, BitDepthValue(items_, Value())); }

 private:
  std::vector<std::string> items_;
};

}  // namespace

std::unique_ptr<BoundRow> MakeListRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page) {
  switch (def.kind) {
    case RowKind::Fixed: return std::make_unique<FixedRow>(def, host, parent, y, page);
    case RowKind::Count: return std::make_unique<CountRow>(def, host, parent, y, page);
    case RowKind::Theme: {
      // The callback may be unset; the items are then built from an empty map.
      auto& themes = host.Links().themes;
      return std::make_unique<ThemeRow>(def, host, parent, y, page,
                                        ThemeItems(themes ? themes() : std::map<std::string, std::string>{}));
    }
    case RowKind::BitDepth: {
      // The items are read from this table, so it is filled first if still empty.
      if (OutputFormatTable().size() == 0) FillOutputFormatTable();
      return std::make_unique<BitDepthRow>(def, host, parent, y, page, BitDepthItems(OutputFormatTable(), def.extra));
    }
    // A kind without its own case becomes a ListRow, which stores an index.
    default: return std::make_unique<ListRow>(def, host, parent, y, page);
  }
}

}  // namespace rv
