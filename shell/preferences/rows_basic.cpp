// Check boxes, text fields, number fields with their unit list, the timestamp field.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>

#include "settings/strict_values.h"
#include "shell/preferences/core/field_access.h"
#include "shell/preferences/core/list_items.h"
#include "shell/preferences/core/preferences_values.h"
#include "shell/preferences/pref_rows.h"

namespace rv {

namespace {

class CheckRow : public BoundRow {
 public:
  CheckRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page) {
    box_ = Add(new wxCheckBox(parent, wxID_ANY, "", wxPoint(kControlX, y), wxSize(240, 20)));
    box_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Notify(); });
  }
  void Fill(Settings& s) override { box_->SetValue(FieldInt(s, *field) != 0); }
  void Store(Settings& s) const override { SetFieldInt(s, *field, Value()); }
  int Value() const override { return box_->GetValue() ? 1 : 0; }

 private:
  wxCheckBox* box_;
};

class TextRow : public BoundRow {
 public:
  TextRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page) {
    text_ = Add(new wxTextCtrl(parent, wxID_ANY, "", wxPoint(kControlX, y), wxSize(240, 20)));
  }
  void Fill(Settings& s) override { text_->ChangeValue(Wx(FieldString(s, *field))); }
  void Store(Settings& s) const override { FieldString(s, *field) = SanitizeText(Utf8(text_->GetValue())); }

 private:
  wxTextCtrl* text_;
};

// A digits-only field and a unit list that is either stored (extra names its field) or fixed.
class NumberRow : public BoundRow {
 public:
  NumberRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page), unitField_(*def.extra ? FindField(def.extra) : nullptr) {
    text_ = Add(new wxTextCtrl(parent, wxID_ANY, "", wxPoint(kControlX, y), wxSize(160, 20), 0,
                               wxTextValidator(wxFILTER_DIGITS)));
    wxArrayString units;
    for (const std::string& key : def.items) units.Add(PrefText(key));
    unit_ = Add(new wxChoice(parent, wxID_ANY, wxPoint(340, y), wxSize(70, 21), units), "unit");
    unit_->SetSelection(0);
    // Wide enough for its longest text ("percent"), still ending where the other rows end;
    // the number field gives up the room.
    const int unitWidth = std::max(70, unit_->GetBestSize().x);
    unit_->SetSize(410 - unitWidth, y, unitWidth, 21);
    text_->SetSize(kControlX, y, 410 - unitWidth - 10 - kControlX, 20);
  }
  void Fill(Settings& s) override {
    SetValue(FieldInt(s, *field));
    if (unitField_) unit_->SetSelection(ListSelection(FieldInt(s, *unitField_), def.items.size()));
  }
  void Store(Settings& s) const override {
    SetFieldInt(s, *field, ClampToRow(*field, Value()));  // a new row keeps to its range
    if (unitField_) SetFieldInt(s, *unitField_, std::max(unit_->GetSelection(), 0));
  }
  int Value() const override { return LeadingInteger(Utf8(text_->GetValue())); }
  void SetValue(int value) override { text_->ChangeValue(wxString::Format("%d", value)); }

 private:
  const FieldRow* unitField_;
  wxTextCtrl* text_;
  wxChoice* unit_;
};

// Seconds of the local clock, shown and edited as "yyyy/mm/dd hh:mm" in one field. A text
// that is no stamp leaves the setting as it was; leaving the field shows what will be stored.
class DateTimeRow : public BoundRow {
 public:
  DateTimeRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page) {
    wxTextValidator stampChars(wxFILTER_INCLUDE_CHAR_LIST);
    stampChars.SetCharIncludes("0123456789/: ");
    text_ = Add(new wxTextCtrl(parent, wxID_ANY, "", wxPoint(kControlX, y), wxSize(160, 20), 0, stampChars));
    text_->SetMaxLength(kStampTextLength);
    text_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      if (const auto seconds = ReadStampText(Utf8(text_->GetValue()), shown_)) Show(*seconds);
      else Show(shown_);
      event.Skip();
    });
  }
  void Fill(Settings& s) override { Show(FieldInt(s, *field)); }
  void Store(Settings& s) const override {
    if (const auto seconds = ReadStampText(Utf8(text_->GetValue()), shown_)) SetFieldInt(s, *field, *seconds);
  }

 private:
  void Show(int32_t seconds) {
    shown_ = seconds;
    text_->ChangeValue(Wx(StampText(seconds)));
  }

  wxTextCtrl* text_;
  int32_t shown_ = 0;
};

}  // namespace

std::unique_ptr<BoundRow> MakeBasicRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page) {
  switch (def.kind) {
    case RowKind::Check: return std::make_unique<CheckRow>(def, host, parent, y, page);
    case RowKind::Text: return std::make_unique<TextRow>(def, host, parent, y, page);
    case RowKind::Number: return std::make_unique<NumberRow>(def, host, parent, y, page);
    case RowKind::DateTime: return std::make_unique<DateTimeRow>(def, host, parent, y, page);
    default: return MakeListRow(def, host, parent, y, page);
  }
}

}  // namespace rv
