// Slider with spin box: the plain pairs, the brightness and contrast pairs (slider = value +
// 100) and the gamma pair (both hold gamma x 100, the spin box shows it with two decimals).
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <cmath>

#include "shell/preferences/compact_style.h"
#include "shell/preferences/core/field_access.h"
#include "shell/preferences/core/preferences_values.h"
#include "shell/preferences/pref_rows.h"

namespace rv {

namespace {

class SliderRow : public BoundRow {
 public:
  SliderRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page) {
    slider_ = Add(new wxSlider(parent, wxID_ANY, def.lo + def.offset, def.lo + def.offset, def.hi + def.offset,
                               wxPoint(kControlX, y), wxSize(170, 20)),
                  "slider");
    spin_ = Add(new wxSpinCtrl(parent, wxID_ANY, "", wxPoint(340, y), wxSize(70, 20), wxSP_ARROW_KEYS, def.lo,
                               def.hi, def.lo));
    UseNarrowSpinBox(spin_);
    slider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { Sync(slider_->GetValue() - this->def.offset, true); });
    spin_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { Sync(spin_->GetValue(), false); });
    spin_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnText(); });
    // Left empty or half typed, the box shows the number it stands for once the user moves on.
    spin_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      Sync(value_, true);
      event.Skip();
    });
  }
  void Fill(Settings& s) override { Sync(std::clamp(FieldInt(s, *field), def.lo, def.hi), true); }
  void Store(Settings& s) const override { SetFieldInt(s, *field, value_); }
  int Value() const override { return value_; }

 private:
  void Sync(int value, bool toSpin) {
    value_ = value;
    slider_->SetValue(value + def.offset);
    if (!toSpin) return;
    spin_->SetValue(value);
    // The toolkit leaves the text alone when the number is already the spin box's own (an
    // emptied box over a 1 stays empty): the text is written too.
    const wxString shown = wxString::Format("%d", value);
    if (spin_->GetTextValue() != shown) spin_->SetValue(shown);
  }
  void OnText() {
    SpinText typed = ReadSpinText(Utf8(spin_->GetTextValue()), def.lo, def.hi);
    Sync(typed.value, typed.rewrite);
  }

  wxSlider* slider_;
  wxSpinCtrl* spin_;
  int value_ = 0;
};

class GammaRow : public BoundRow {
 public:
  GammaRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page) {
    slider_ = Add(new wxSlider(parent, wxID_ANY, 100, kGammaMin, kGammaMax, wxPoint(kControlX, y), wxSize(170, 20)),
                  "slider");
    spin_ = Add(new wxSpinCtrlDouble(parent, wxID_ANY, "", wxPoint(340, y), wxSize(70, 20), wxSP_ARROW_KEYS,
                                     kGammaMin / 100.0, kGammaMax / 100.0, 1.0, 0.01));
    spin_->SetDigits(2);
    UseNarrowSpinBox(spin_);
    slider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { Sync(slider_->GetValue(), true); });
    // The arrows have already stepped the value.
    spin_->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent&) {
      Sync(std::clamp(static_cast<int>(std::lround(spin_->GetValue() * 100.0)), kGammaMin, kGammaMax), true);
    });
    spin_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      SpinText typed = ReadGammaText(Utf8(spin_->GetTextValue()));
      Sync(typed.value, typed.rewrite);
    });
  }
  void Fill(Settings& s) override { Sync(GammaSpinValue(FieldFloat(s, *field)), true); }
  void Store(Settings& s) const override { FieldFloat(s, *field) = static_cast<float>(value_) / 100.0f; }
  int Value() const override { return value_; }

 private:
  void Sync(int value, bool toSpin) {
    value_ = value;
    slider_->SetValue(value);
    if (toSpin) spin_->SetValue(value / 100.0);
  }

  wxSlider* slider_;
  wxSpinCtrlDouble* spin_;
  int value_ = 100;
};

}  // namespace

std::unique_ptr<BoundRow> MakeSliderRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page) {
  if (def.kind == RowKind::Gamma) return std::make_unique<GammaRow>(def, host, parent, y, page);
  return std::make_unique<SliderRow>(def, host, parent, y, page);
}

}  // namespace rv
