// Rows that open a chooser or drive sub-panels: the font list, the watermark image file and
// the format lists of the Input and Output pages.
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "shell/preferences/core/field_access.h"
#include "shell/preferences/core/list_items.h"
#include "shell/preferences/core/preferences_values.h"
#include "shell/preferences/pref_rows.h"
#include "text/language_table.h"

namespace rv {

namespace {

// The list shows the fonts from FontItems, and the button adds one from the system chooser, which
// also sets the size and style rows.
class FontListRow : public BoundRow {
 public:
  FontListRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page) {
    list_ = Add(new wxChoice(parent, wxID_ANY, wxPoint(kControlX, y), wxSize(214, 21)));
    auto* more = Add(new wxButton(parent, wxID_ANY, "...", wxPoint(389, y), wxSize(22, 22)), "button");
    more->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(); });
  }
  void Fill(Settings& s) override {
    // Names are appended without clearing the list, which suits FillPages filling each row once; a
    // second call would double them.
    std::vector<std::string> items = FontItems(s);
    for (const std::string& name : items) list_->Append(Wx(name));
    list_->SetSelection(FontSelection(items, FieldString(s, *field)));
  }
  void Store(Settings& s) const override {
    // With nothing selected the setting keeps its old font rather than becoming empty.
    if (list_->GetSelection() >= 0) FieldString(s, *field) = Key();
  }
  std::string Key() const override { return Utf8(list_->GetStringSelection()); }

 private:
  void Choose() {
    // The page table must hold rows for FontSize and FontStyle, as both are used here without a
    // null test.
    BoundRow* size = host_.Find("FontSize");
    auto chosen = host_.Links().chooseFont(host_.ChooserParent(), list_->GetStringSelection(), size->Value());
    if (!chosen) return;
    // The font joins the settings at once, not in Store. The list grows just when AddFont reports
    // a new name, so a font picked twice is listed once.
    AddedFont font = AddFont(host_.Edited(), Utf8(chosen->name));
    if (font.added) list_->Append(Wx(font.name));
    // Selects by text, so a new name has to be in the list before this.
    list_->SetStringSelection(Wx(font.name));
    size->SetValue(chosen->size);
    // The chooser's two flags become one index, the form in which the style row takes its value.
    host_.Find("FontStyle")->SetValue(FontStyleIndex(chosen->bold, chosen->italic));
  }

  wxChoice* list_;
};

class FileRow : public BoundRow {
 public:
  FileRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page) {
    text_ = Add(new wxTextCtrl(parent, wxID_ANY, "", wxPoint(kControlX, y), wxSize(214, 20)));
    auto* more = Add(new wxButton(parent, wxID_ANY, "...", wxPoint(389, y), wxSize(22, 22)), "button");
    more->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(); });
  }
  void Fill(Settings& s) override { text_->ChangeValue(Wx(FieldString(s, *field))); }
  void Store(Settings& s) const override { FieldString(s, *field) = SanitizeText(Utf8(text_->GetValue())); }

 private:
  void Choose() {
    // The path typed so far, without surrounding blanks, is where the chooser starts; cancelling
    // leaves the text as it was.
    auto chosen = host_.Links().chooseFile(host_.ChooserParent(), Wx(GetText("Dialog", "Select Watermark Image")),
                                           Wx(TrimBlanks(Utf8(text_->GetValue()))),
                                           Wx(WildcardText(WatermarkImageTypes())));
    if (chosen) text_->ChangeValue(*chosen);
  }

  wxTextCtrl* text_;
};

// Picks a file format by extension and governs the sub-panels of its page. List positions match
// items_, whose entries point into extensions_.
class FormatRow : public BoundRow {
 public:
  // extensions_ is a reference, so the list behind def.extensions() must outlive the row. It must
  // also stay declared before items_, which is built from it.
  FormatRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page)
      : BoundRow(def, host, parent, y, page), extensions_(def.extensions()), items_(FormatChoices(extensions_)) {
    list_ = Add(new wxBitmapComboBox(parent, wxID_ANY, "", wxPoint(kControlX, y), wxSize(240, 21), 0, nullptr,
                                     wxCB_READONLY));
    auto& icon = host.Links().formatIcon;
    // The link may be unset; the entries then get an empty bitmap. One picture serves the whole
    // list.
    wxBitmap picture = icon ? icon() : wxBitmap();
    for (const FormatChoice& item : items_) list_->Append(Wx(item.text), picture);
    // Notify reaches ApplyRules through the dialog, which swaps the sub-panel for the new key.
    list_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { Notify(); });
  }
  void Fill(Settings& s) override { list_->SetSelection(FormatSelection(items_, extensions_, FieldString(s, *field))); }
  void Store(Settings& s) const override {
    if (Value() >= 0) FieldString(s, *field) = Key();
  }
  int Value() const override { return list_->GetSelection(); }
  std::string Key() const override {
    int i = Value();
    // Two steps lead from selection to extension: if items_[1].index is 4, choosing the second
    // entry gives extensions_[4]. No selection gives an empty key, which Store never writes.
    return i >= 0 ? extensions_[static_cast<std::size_t>(items_[static_cast<std::size_t>(i)].index)] : std::string();
  }

 private:
  const std::vector<std::string>& extensions_;
  std::vector<FormatChoice> items_;
  wxBitmapComboBox* list_;
};

}  // namespace

std::unique_ptr<BoundRow> MakeChooserRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page) {
  switch (def.kind) {
    case RowKind::FontList: return std::make_unique<FontListRow>(def, host, parent, y, page);
    case RowKind::File: return std::make_unique<FileRow>(def, host, parent, y, page);
    // Every other kind ends up here, so a new chooser kind needs its own case above.
    default: return std::make_unique<FormatRow>(def, host, parent, y, page);
  }
}

}  // namespace rv
