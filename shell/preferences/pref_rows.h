#pragma once
// One row of a preferences page: its label and controls, bound to a settings field.
#include <wx/string.h>
#include <wx/window.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"
#include "shell/preferences/core/page_layout.h"
#include "shell/preferences/preferences_dialog.h"

namespace rv {

class BoundRow;

// What a row needs from its dialog.
class RowHost {
 public:
  virtual ~RowHost() = default;
  // A governing control (list, check box) reported an event.
  virtual void Changed(BoundRow& row) = 0;
  virtual BoundRow* Find(std::string_view field) = 0;
  virtual Settings& Edited() = 0;  // lists extended by "..." buttons change at once
  virtual PreferencesLinks& Links() = 0;
  virtual wxWindow* ChooserParent() = 0;
};

// Row geometry, in pixels of the page panel.
inline constexpr int kRowTop = 10;
inline constexpr int kRowPitch = 30;
inline constexpr int kRowHeight = 25;

// The distance between rows of a panel: kRowPitch, or closer when the panel holds more
// rows than fit, so the last one stays inside.
inline int RowPitchFor(std::size_t rows, int panelHeight) {
  if (rows < 2) return kRowPitch;
  return std::min(kRowPitch, (panelHeight - kRowTop - kRowHeight) / static_cast<int>(rows - 1));
}
inline constexpr int kControlX = 170;

// A wheel turn over the control scrolls the page it sits on, as one over the page itself
// would, unless the control has the keyboard focus: lists and spin boxes would otherwise
// change their value under a user who only scrolls the page.
void ScrollPageOnWheel(wxWindow* control);

class BoundRow {
 public:
  BoundRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page);
  virtual ~BoundRow() = default;
  BoundRow(const BoundRow&) = delete;
  BoundRow& operator=(const BoundRow&) = delete;

  virtual void Fill(Settings&) {}
  virtual void Store(Settings&) const {}
  // The governing value: a list's selected index (-1 for none), 1 for a ticked box; a number
  // field's integer.
  virtual int Value() const { return -1; }
  virtual void SetValue(int) {}
  // A theme list's key, a format list's extension, a font list's name.
  virtual std::string Key() const { return {}; }

  // The label and every control of the row.
  void Enable(bool on);
  void Show(bool on);

  const RowDef& def;
  const FieldRow* const field;  // nullptr for rows that store nothing
  const int page;

 protected:
  // Registers a control of the row, named after the field and role so tests can find it.
  template <typename W>
  W* Add(W* window, std::string_view role = {}) {
    std::string name = *def.field ? def.field : def.label;
    if (!role.empty()) name += "." + std::string(role);
    window->SetName(name);
    ScrollPageOnWheel(window);
    windows_.push_back(window);
    return window;
  }
  void Notify() { host_.Changed(*this); }

  RowHost& host_;
  wxWindow* const parent_;
  const int y_;
  std::vector<wxWindow*> windows_;
};

std::unique_ptr<BoundRow> MakeRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page);

// The factories of the row files.
std::unique_ptr<BoundRow> MakeListRow(const RowDef&, RowHost&, wxWindow*, int y, int page);
std::unique_ptr<BoundRow> MakeBasicRow(const RowDef&, RowHost&, wxWindow*, int y, int page);
std::unique_ptr<BoundRow> MakeSliderRow(const RowDef&, RowHost&, wxWindow*, int y, int page);
std::unique_ptr<BoundRow> MakeColourRow(const RowDef&, RowHost&, wxWindow*, int y, int page);
std::unique_ptr<BoundRow> MakeChooserRow(const RowDef&, RowHost&, wxWindow*, int y, int page);

// Texts between the settings (UTF-8) and the toolkit.
inline wxString Wx(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }
inline std::string Utf8(const wxString& text) { return text.utf8_string(); }
wxString PrefText(std::string_view key);  // group "Preferences"

}  // namespace rv
