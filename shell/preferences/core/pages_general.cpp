// The pages General, Interface and Advanced, and the page order.
#include "shell/preferences/core/page_rows.h"

namespace rv {

using namespace rows;

// Built on the first call and kept until the program ends. BoundRow holds its RowDef by reference,
// so rows made from this table need it to stay in place. The position in this list is the page
// order.
const std::vector<PageDef>& PreferencePages() {
  static const std::vector<PageDef> pages{GeneralPage(),    InterfacePage(), InputPage(),
                                           OutputPage(),     TransformPage(), AdjustmentPage(),
                                           FramePage(),      WatermarkPage(), AdvancedPage()};
  return pages;
}

// The Language row names no settings field, so its BoundRow gets a null field and stores nothing.
PageDef GeneralPage() {
  return {"General",
          {"", 0, {{.kind = RowKind::Fixed, .label = "Language", .items = {"English"}, .literal = true},
                    List("Check For Updates", "UpdateRange",
                         {"Every day", "Every week", "Every month", "Every 3 months", "Every 6 months", "Never"}),
                    Check("Save window position", "SaveWindowPosition")}},
          {}};
}

PageDef InterfacePage() {
  return {"Interface",
          {"", 0, {Of(RowKind::Theme, "UI Theme", "UiTheme"),
                    List("UI Size", "UiSize", {"Small", "Medium", "Large"})}},
          {}};
}

PageDef AdvancedPage() {
  RowDef keepSubfolders = Check("Keep Subfolders", "KeepSubfolders");
  // The row stays in the page, so its controls are still made and bound to the field. MakeRow
  // hides them, and BoundRow::Show keeps them hidden even when asked to show them.
  keepSubfolders.hidden = true;
  return {"Advanced",
          {"", 0, {Of(RowKind::Text, "Filename Mask", "FilenameMask"),
                    List("File Timestamp", "FileTimestamp", {"Current", "Original", "Custom"}),
                    Of(RowKind::DateTime, "Custom Timestamp", "CustomTimestamp"),
                    List("Out Folders History", "OutFoldersHistory", {"Clean On Exit", "Keep Folders"}),
                    Slider("Out Folders Number", "OutFoldersNumber", 1, 50),
                    List("Metadata", "Metadata", {"All Metadata", "Basic Metadata", "None"}),
                    keepSubfolders,
                    Check("Recursive", "Recursive"),
                    Count("Jobs", "Jobs", "Automatic")}},
          {}};
}

}  // namespace rv
