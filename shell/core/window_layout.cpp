// Main-window geometry and command tables.
#include "shell/core/window_layout.h"

#include "shell/core/pictures.h"
#include "text/language_table.h"

namespace rv::shell {

namespace {

// The command is -1 because 0 is a real command, kCmdNew.
constexpr MenuItemRow kMenuSeparator{"", nullptr, "", -1};
constexpr ToolRow kToolSeparator{-1, "", ""};

}  // namespace

MainLayout InitialMainLayout(int clientWidth, int clientHeight, const Settings& s) {
  MainLayout l;
  l.panel = {0, s.ToolBarHeight + s.TopOffset, clientWidth, clientHeight - 130};
  l.inputLabel = {10, 5, 350, 20};
  l.inputField = {10, 20, 350, 20};
  l.strips[0] = {364, 19, 24, 24};
  // The folder and format rows shift with PanelRowHeight while the input row stays fixed. At 30
  // the folder list lies at 60 and the format list at 100.
  const int row = s.PanelRowHeight;
  l.folderLabel = {10, row + 15, 350, 20};
  l.folderList = {10, row + 30, 350, 21};
  l.strips[1] = {364, row + 29, 24, 24};
  l.formatLabel = {10, row + 55, 350, 20};
  l.formatList = {10, row + 70, 350, 21};
  l.strips[2] = {396, row + 69, 24, 24};
  l.convertButton = {400, 20, 100, 100};
  l.notice = {10, s.WindowHeight - 70, 350, 20};
  return l;
}

// The right-hand parts follow the width. At w = 510 the fields are 350 wide, the strips start at
// 364 and the button at 400, leaving 10 units at the edge. Nothing is clamped here, so w has to
// exceed 160.
MainLayout LayoutMainWindow(const MainLayout& current, int w, int h, const Settings& s) {
  MainLayout l = current;
  l.panel.y = s.ToolBarHeight + s.TopOffset;
  l.panel.w = w;
  // The client height includes the bars, so they are subtracted along with 40 units more.
  l.panel.h = h - s.MenuBarHeight - s.ToolBarHeight - s.StatusBarHeight - 40;
  l.inputField.w = w - 160;
  l.folderList.w = w - 160;
  l.formatList.w = w - 160;
  // These tops equal those of InitialMainLayout at a PanelRowHeight of 30: 30 + 29 = 59 and 30 +
  // 69 = 99.
  constexpr int kStripY[3] = {19, 59, 99};
  for (int i = 0; i < 3; ++i) l.strips[static_cast<size_t>(i)] = {w - 146, kStripY[i], 24, 24};
  l.convertButton.x = w - 110;
  return l;
}

void RecordGeometry(Settings& s, const WindowGeometry& g) {
  // Tested before iconized, so a window reporting both states is stored as maximised.
  if (g.maximized) {
    s.IsMaximized = 1;
    return;
  }
  if (g.iconized) return;
  s.IsMaximized = 0;
  s.WindowWidth = g.clientWidth;
  s.WindowHeight = g.clientHeight;
  s.WindowX = g.x;
  s.WindowY = g.y;
}

// Order carries meaning: a row with a title starts a menu, and the rows after it belong to that
// menu until the next title. The table is built on the first call and then kept, so the reference
// stays valid.
const std::vector<MenuItemRow>& MainMenuRows() {
  static const std::vector<MenuItemRow> rows = {
      {"File", "New", "New", kCmdNew},
      kMenuSeparator,
      {"", "Select Input File", "Add", kCmdSelectInputFile},
      {"", "Select Input Folder", "InFolder", kCmdSelectInputFolder},
      {"", "Select Output Folder", "OutFolder", kCmdSelectOutputFolder},
      kMenuSeparator,
      {"", "Exit", "Exit", kCmdExit},
      {"Converter", "Convert", "Convert", kCmdConvert},
      kMenuSeparator,
      {"", "Custom Converter", "CustomConverter", kCmdCustomConverter},
      kMenuSeparator,
      {"", "Preferences", "Preferences", kCmdPreferences},
      {"Help", "Manual", "Help", kCmdManual},
      kMenuSeparator,
      {"", "Send Feedback", "Email", kCmdSendFeedback},
      {"", "Visit Homepage", "Web", kCmdVisitHomepage},
      {"", "Check For New Version", "Updates", kCmdCheckForNewVersion},
      kMenuSeparator,
      {"", "About", "About", kCmdAbout},
  };
  return rows;
}

// Here the picture name comes before the text key, the reverse of MenuItemRow. Both are plain
// strings, so a swap would still compile.
const std::vector<ToolRow>& MainToolRows() {
  static const std::vector<ToolRow> rows = {
      {kCmdNew, "New", "New"},
      {kCmdSelectInputFile, "Add", "Select Input File"},
      {kCmdSelectInputFolder, "InFolder", "Select Input Folder"},
      {kCmdSelectOutputFolder, "OutFolder", "Select Output Folder"},
      kToolSeparator,
      {kCmdPreferences, "Preferences", "Preferences"},
      kToolSeparator,
      {kCmdConvert, "Convert", "Convert"},
      kToolSeparator,
      {kCmdManual, "Help", "Manual"},
      {kCmdSendFeedback, "Email", "Send Feedback"},
      {kCmdVisitHomepage, "Web", "Visit Homepage"},
      {kCmdCheckForNewVersion, "Updates", "Check For New Version"},
  };
  return rows;
}

// Index i pairs with strips[i] of MainLayout: input file, output folder, output format.
const std::array<ToolRow, 3>& ToolStripRows() {
  static const std::array<ToolRow, 3> rows = {{
      {kCmdSelectInputFile, "Add", "Select Input File"},
      {kCmdSelectOutputFolder, "OutFolder", "Select Output Folder"},
      {kCmdOutputFormatOptions, "OutFormat", "Output Format Options"},
  }};
  return rows;
}

// A row sets either key or functionKey and leaves the other 0; ShortcutText relies on that.
const std::vector<ShortcutRow>& MainShortcutRows() {
  static const std::vector<ShortcutRow> rows = {
      {Modifier::Ctrl, 'N', 0, kCmdNew},
      {Modifier::Ctrl, 'D', 0, kCmdSelectInputFolder},
      {Modifier::Alt, 'X', 0, kCmdExit},
      {Modifier::None, 0, 5, kCmdConvert},
      {Modifier::None, 0, 1, kCmdManual},
  };
  return rows;
}

std::string ShortcutText(const ShortcutRow& row) {
  // The modifier is not looked at for function keys.
  if (!row.key) return "F" + std::to_string(row.functionKey);
  const char* prefix = row.modifier == Modifier::Ctrl ? "Ctrl+" : row.modifier == Modifier::Alt ? "Alt+" : "";
  return prefix + std::string(1, row.key);
}

std::string MenuItemText(const MenuItemRow& row) {
  if (!row.itemKey) return {};
  std::string text = GetText("Menu", row.itemKey);
  // The first matching row wins, so with two shortcuts for one command the earlier is shown.
  // kCmdNew gets its text, a TAB and "Ctrl+N".
  for (const ShortcutRow& shortcut : MainShortcutRows())
    if (shortcut.command == row.command) return text + '\t' + ShortcutText(shortcut);
  return text;
}

int ToolBarIconSize(int uiSize) { return IconSize(uiSize); }

}  // namespace rv::shell
