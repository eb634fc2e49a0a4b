#pragma once
// The nine pages of the preferences dialog as data: which rows each panel has, in order, and
// the settings field each row is bound to. The window layer builds its controls from this.
#include <cstdint>
#include <string>
#include <vector>

namespace rv {

enum class RowKind : uint8_t {
  List,       // items are keys; stores the selected index
  Fixed,      // one item that only names something; stores nothing
  Check,      // stores 0 or 1
  Text,       // stores SanitizeText of the field
  File,       // text field with a "..." file chooser
  Slider,     // slider with spin box over lo..hi; the slider shows value + offset
  Gamma,      // slider with a decimal spin box, both gamma x 100
  Number,     // digits-only field with a unit list (items); extra names a stored unit field
  Swatch,     // colour swatch with colour text
  ColorList,  // colour list with "..." button; extra names the list field
  FontList,   // font list with "..." button; extra names the list field
  Theme,      // installed themes
  DateTime,   // "yyyy/mm/dd hh:mm" field
  BitDepth,   // "Auto" and the depths of format extra
  Format,     // format list; its page's sub-panels are named by extension
  Count,      // "extra" (a key) for 0, then the numbers 1..hi; stores the number
};

using ExtensionList = const std::vector<std::string>& (*)();

struct RowDef {
  RowKind kind;
  const char* label;                 // key of group "Preferences"
  const char* field = "";            // bound settings field, "" for none
  std::vector<std::string> items{};  // keys of list items or units
  int32_t lo = 0, hi = 0, offset = 0;
  const char* extra = "";
  ExtensionList extensions = nullptr;  // Format rows
  bool literal = false;                // Fixed: the item is shown as written, not looked up
  bool hidden = false;                 // exists but is never shown
};

struct PanelDef {
  std::string name;       // sub-panel: format extension or rule target; "" for a page body
  int contentHeight = 0;  // scrolled, 420 wide, when not 0
  std::vector<RowDef> rows;
};

struct PageDef {
  const char* title;  // key of group "Preferences"
  PanelDef body;
  std::vector<PanelDef> subpanels;  // at 0, 40 inside the page, 450 by 215
};

inline constexpr int kOutputPage = 3;
// In page order; the index is what PreferencesTab holds.
const std::vector<PageDef>& PreferencePages();

// The pages built by their own files.
PageDef GeneralPage();
PageDef InterfacePage();
PageDef InputPage();
PageDef OutputPage();
PageDef TransformPage();
PageDef AdjustmentPage();
PageDef FramePage();
PageDef WatermarkPage();
PageDef AdvancedPage();

}  // namespace rv
