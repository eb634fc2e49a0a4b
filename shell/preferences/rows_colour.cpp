// Colour swatch with colour text, and colour list with "..." button.
#include <wx/bitmap.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "formats/keywords.h"
#include "shell/preferences/core/field_access.h"
#include "shell/preferences/core/list_items.h"
#include "shell/preferences/core/preferences_values.h"
#include "shell/preferences/pref_rows.h"

namespace rv {

namespace {

// These two convert between the settings' packed colour and the toolkit's; alpha is dropped on the
// way back.
wxColour ToWx(uint32_t c) { return wxColour(ColorRed(c), ColorGreen(c), ColorBlue(c)); }
uint32_t FromWx(const wxColour& c) { return MakeColor(c.Red(), c.Green(), c.Blue()); }

// A grey outline keeps white and very light colours visible on a white list.
wxBitmap Filled(uint32_t colour, int width, int height) {
  wxBitmap bitmap(width, height, 24);
  wxMemoryDC dc(bitmap);
  dc.SetPen(wxPen(wxColour(128, 128, 128)));
  dc.SetBrush(wxBrush(ToWx(colour)));
  dc.DrawRectangle(0, 0, width, height);
  // The bitmap has to be released from the drawing context before another one can use it.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// The read-only text is the row's real value: Store and Choose parse it back, and the button's
// picture merely mirrors it. Change both through ShowColour so they agree.
class SwatchRow : public BoundRow {
 public:
  SwatchRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page) {
    button_ = Add(new wxBitmapButton(parent, wxID_ANY, Filled(0, 34, 12), wxPoint(kControlX, y), wxSize(44, 22)),
                  "button");
    text_ = Add(new wxTextCtrl(parent, wxID_ANY, "", wxPoint(220, y), wxSize(190, 20), wxTE_READONLY));
    button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(); });
  }
  void Fill(Settings& s) override { ShowColour(ParseColorText(FieldString(s, *field))); }
  // Writes the colour in ColorText's form, so a setting spelled another way is normalised on OK.
  void Store(Settings& s) const override { FieldString(s, *field) = ColorText(Current()); }

 private:
  uint32_t Current() const { return ParseColorText(Utf8(text_->GetValue())); }
  void ShowColour(uint32_t colour) {
    button_->SetBitmap(Filled(colour, 34, 12));
    text_->ChangeValue(Wx(ColorText(colour)));
  }
  void Choose() {
    auto chosen = host_.Links().chooseColour(host_.ChooserParent(), ToWx(Current()));
    // Compared as packed values, so picking the same colour again redraws nothing.
    if (chosen && FromWx(*chosen) != Current()) ShowColour(FromWx(*chosen));
  }

  wxBitmapButton* button_;
  wxTextCtrl* text_;
};

// Offers the colours kept in a second setting, named by def.extra, and stores the chosen one in
// its own field. values_ and the list entries run in parallel, so the selected position indexes
// both.
class ColorListRow : public BoundRow {
 public:
  // def.extra must name an existing field, because the result of the lookup is dereferenced at
  // once.
  ColorListRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page), listField_(*FindField(def.extra)) {
    list_ = Add(new wxBitmapComboBox(parent, wxID_ANY, "", wxPoint(kControlX, y), wxSize(214, 21), 0, nullptr,
                                     wxCB_READONLY));
    auto* more = Add(new wxButton(parent, wxID_ANY, "...", wxPoint(389, y), wxSize(22, 22)), "button");
    more->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(); });
  }
  void Fill(Settings& s) override {
    // Adds to whatever the list already holds, so it should run once for each row.
    for (uint32_t colour : ColorValues(FieldString(s, listField_))) Append(colour);
    list_->SetSelection(ColorSelection(values_, ParseColorText(FieldString(s, *field))));
  }
  void Store(Settings& s) const override {
    // With nothing selected the stored colour stays as it was.
    if (int i = list_->GetSelection(); i >= 0) FieldString(s, *field) = ColorText(values_[static_cast<std::size_t>(i)]);
  }
  int Value() const override { return list_->GetSelection(); }

 private:
  // The one place that adds entries; going round it would put values_ and the list out of step.
  void Append(uint32_t colour) {
    values_.push_back(colour);
    list_->Append(Wx(ColorName(ColorText(colour))), Filled(colour, 16, 16));
  }
  void Choose() {
    int i = list_->GetSelection();
    // Without a selection the chooser opens on colour value 0.
    auto chosen = host_.Links().chooseColour(host_.ChooserParent(), ToWx(i >= 0 ? values_[static_cast<std::size_t>(i)] : 0));
    if (!chosen) return;
    uint32_t colour = FromWx(*chosen);
    // The colour list in the settings changes here, ahead of Store; the entry is added to the
    // control just when AddColor accepts it.
    if (AddColor(FieldString(host_.Edited(), listField_), colour)) Append(colour);
    // The position in values_ is the list index: with five entries, a newly added colour is
    // selected at 5, while one already at 2 selects 2.
    list_->SetSelection(static_cast<int>(std::ranges::find(values_, colour) - values_.begin()));
  }

  const FieldRow& listField_;
  wxBitmapComboBox* list_;
  std::vector<uint32_t> values_;
};

}  // namespace

std::unique_ptr<BoundRow> MakeColourRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page) {
  // Any kind other than ColorList gets a swatch, so callers should pass colour kinds alone.
  if (def.kind == RowKind::ColorList) return std::make_unique<ColorListRow>(def, host, parent, y, page);
  return std::make_unique<SwatchRow>(def, host, parent, y, page);
}

}  // namespace rv
