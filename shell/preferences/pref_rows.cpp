/*
 * Holds what the preference rows have in common: the label, the enabling and showing of the row as
 * a whole, the wheel behaviour and the choice of a factory. MakeRow picks the factory by row kind;
 * the BoundRow constructor registers the label, and further controls join it through Add. Enable
 * and Show then act on whatever was registered.
 */
#include "shell/preferences/pref_rows.h"

#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include <algorithm>

#include "text/language_table.h"

namespace rv {

wxString PrefText(std::string_view key) { return Wx(GetText("Preferences", key)); }

BoundRow::BoundRow(const RowDef& rowDef, RowHost& host, wxWindow* parent, int y, int pageIndex)
    : def(rowDef),
      field(*rowDef.field ? FindField(rowDef.field) : nullptr),
      page(pageIndex),
      host_(host),
      parent_(parent),
      y_(y) {
  // Registered through Add like the controls, so the label is greyed and hidden together with
  // them.
  Add(new wxStaticText(parent, wxID_ANY, PrefText(def.label), wxPoint(10, y + 3), wxSize(160, 20),
                       wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END),
      "label");
}

void ScrollPageOnWheel(wxWindow* control) {
  control->Bind(wxEVT_MOUSEWHEEL, [control](wxMouseEvent& event) {
    const wxWindow* focus = wxWindow::FindFocus();
    // The focus may sit on an inner window of a composite control, so descendants count too. Skip
    // then passes the event on to the control's own handling.
    if (focus && (focus == control || control->IsDescendant(const_cast<wxWindow*>(focus)))) {
      event.Skip();
      return;
    }
    for (wxWindow* w = control->GetParent(); w; w = w->GetParent()) {
      auto* page = dynamic_cast<wxScrolledWindow*>(w);
      if (!page) continue;
      // One notch of 120 with a delta of 120 and 3 lines gives 3 steps; max avoids a division by
      // zero.
      const int steps = event.GetWheelRotation() / std::max(1, event.GetWheelDelta()) * event.GetLinesPerAction();
      int x = 0, y = 0;
      page->GetViewStart(&x, &y);
      // A scroll position of -1 leaves that axis as it is. Turning the wheel up is positive but
      // must lower y, hence the minus below.
      if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) page->Scroll(x + steps, -1);
      else page->Scroll(-1, y - steps);
      return;
    }
    // On a page without a scroll bar the turn does nothing.
  });
}

void BoundRow::Enable(bool on) {
  for (wxWindow* window : windows_) window->Enable(on);
}

void BoundRow::Show(bool on) {
  // hidden outweighs the caller, so a Show rule cannot reveal such a row.
  for (wxWindow* window : windows_) window->Show(on && !def.hidden);
}

std::unique_ptr<BoundRow> MakeRow(const RowDef& def, RowHost& host, wxWindow* parent, int y, int page) {
  std::unique_ptr<BoundRow> row;
  switch (def.kind) {
    case RowKind::Slider:
    case RowKind::Gamma: row = MakeSliderRow(def, host, parent, y, page); break;
    case RowKind::Swatch:
    case RowKind::ColorList: row = MakeColourRow(def, host, parent, y, page); break;
    case RowKind::FontList:
    case RowKind::File:
    case RowKind::Format: row = MakeChooserRow(def, host, parent, y, page); break;
    // A kind without a case of its own ends up here, so MakeBasicRow has to know it.
    default: row = MakeBasicRow(def, host, parent, y, page); break;
  }
  // Needed once at the start, because the controls may be visible when created and no rule need
  // ever call Show for this row.
  if (def.hidden) row->Show(false);
  return row;
}

}  // namespace rv
