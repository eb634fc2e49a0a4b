// Check boxes, text fields, number fields with their unit list, the timestamp picker.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/valtext.h>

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
  }
  void Fill(Settings& s) override {
    SetValue(FieldInt(s, *field));
    if (unitField_) unit_->SetSelection(ListSelection(FieldInt(s, *unitField_), def.items.size()));
  }
  void Store(Settings& s) const override {
    SetFieldInt(s, *field, Value());
    if (unitField_) SetFieldInt(s, *unitField_, std::max(unit_->GetSelection(), 0));
  }
  int Value() const override { return LeadingInteger(Utf8(text_->GetValue())); }
  void SetValue(int value) override { text_->ChangeValue(wxString::Format("%d", value)); }

 private:
  const FieldRow* unitField_;
  wxTextCtrl* text_;
  wxChoice* unit_;
};

// Seconds of the local clock; the date and the time have a picker each.
class DateTimeRow : public BoundRow {
 public:
  DateTimeRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page) {
    date_ = Add(new wxDatePickerCtrl(parent, wxID_ANY, wxDefaultDateTime, wxPoint(kControlX, y), wxSize(125, 20),
                                     wxDP_DROPDOWN | wxDP_SHOWCENTURY));
    // Sized after creation: only a move lays out the picker's text and arrows.
    time_ = Add(new wxTimePickerCtrl(parent, wxID_ANY, wxDefaultDateTime), "time");
    time_->SetSize(300, y, 110, 20);
  }
  void Fill(Settings& s) override {
    LocalStamp t = StampFromSeconds(FieldInt(s, *field));
    wxDateTime value(static_cast<wxDateTime::wxDateTime_t>(t.day), static_cast<wxDateTime::Month>(t.month - 1),
                     t.year, static_cast<wxDateTime::wxDateTime_t>(t.hour),
                     static_cast<wxDateTime::wxDateTime_t>(t.minute), static_cast<wxDateTime::wxDateTime_t>(t.second));
    date_->SetValue(value);
    time_->SetValue(value);
  }
  void Store(Settings& s) const override {
    wxDateTime day = date_->GetValue(), clock = time_->GetValue();
    if (!day.IsValid() || !clock.IsValid()) return;
    SetFieldInt(s, *field,
                SecondsFromStamp({day.GetYear(), day.GetMonth() + 1, day.GetDay(), clock.GetHour(), clock.GetMinute(),
                                  clock.GetSecond()}));
  }

 private:
  wxDatePickerCtrl* date_;
  wxTimePickerCtrl* time_;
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
