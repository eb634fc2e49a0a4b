// Part 7.1 / 7.2: main-window geometry and command tables.
#include "shell/core/window_layout.h"

#include "text/language_table.h"

namespace rv::shell {

MainLayout InitialMainLayout(int clientWidth, int clientHeight, const Settings& s) {
  MainLayout l;
  l.panel = {0, s.ToolBarHeight + s.TopOffset, clientWidth, clientHeight - 130};
  l.inputLabel = {10, 5, 350, 20};
  l.inputField = {10, 20, 350, 20};
  l.strips[0] = {364, 19, 24, 24};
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

MainLayout LayoutMainWindow(const MainLayout& current, int w, int h, const Settings& s) {
  MainLayout l = current;
  l.panel.y = s.ToolBarHeight + s.TopOffset;
  l.panel.w = w;
  l.panel.h = h - s.MenuBarHeight - s.ToolBarHeight - s.StatusBarHeight - 40;
  l.inputField.w = w - 160;
  l.folderList.w = w - 160;
  l.formatList.w = w - 160;
  constexpr int kStripY[3] = {19, 59, 99};
  for (int i = 0; i < 3; ++i) l.strips[static_cast<size_t>(i)] = {w - 146, kStripY[i], 24, 24};
  l.convertButton.x = w - 110;
  return l;
}

const std::vector<MenuItemRow>& MainMenuRows() {
  static const std::vector<MenuItemRow> rows = {
      {"File", "New", "New", "Ctrl+N", kCmdNew},
      {"", nullptr, "", "", -1},
      {"", "Select Input File", "Add", "", kCmdSelectInputFile},
      {"", "Select Output Folder", "OutFolder", "", kCmdSelectOutputFolder},
      {"", nullptr, "", "", -1},
      {"", "Exit", "Exit", "Alt+X", kCmdExit},
      {"Converter", "Convert", "Convert", "F5", kCmdConvert},
      {"", nullptr, "", "", -1},
      {"", "Custom Converter", "CustomConverter", "", kCmdCustomConverter},
      {"", nullptr, "", "", -1},
      {"", "Preferences", "Preferences", "", kCmdPreferences},
      {"Help", "Manual", "Help", "F1", kCmdManual},
      {"", nullptr, "", "", -1},
      {"", "Send Feedback", "Email", "", kCmdSendFeedback},
      {"", "Visit Homepage", "Web", "", kCmdVisitHomepage},
      {"", "Check For New Version", "Updates", "", kCmdCheckForNewVersion},
      {"", nullptr, "", "", -1},
      {"", "About", "About", "", kCmdAbout},
  };
  return rows;
}

const std::vector<ToolRow>& MainToolRows() {
  static const std::vector<ToolRow> rows = {
      {kCmdNew, "New", "New"},
      {kCmdSelectInputFile, "Add", "Select Input File"},
      {kCmdSelectOutputFolder, "OutFolder", "Select Output Folder"},
      {-1, "", ""},
      {kCmdPreferences, "Preferences", "Preferences"},
      {-1, "", ""},
      {kCmdConvert, "Convert", "Convert"},
      {-1, "", ""},
      {kCmdManual, "Help", "Manual"},
      {kCmdSendFeedback, "Email", "Send Feedback"},
      {kCmdVisitHomepage, "Web", "Visit Homepage"},
      {kCmdCheckForNewVersion, "Updates", "Check For New Version"},
  };
  return rows;
}

const std::array<StripRow, 3>& ToolStripRows() {
  static const std::array<StripRow, 3> rows = {{
      {kCmdSelectInputFile, "Add", "Select Input File"},
      {kCmdSelectOutputFolder, "OutFolder", "Select Output Folder"},
      {kCmdOutputFormatOptions, "OutFormat", "Output Format Options"},
  }};
  return rows;
}

const std::vector<ShortcutRow>& MainShortcutRows() {
  static const std::vector<ShortcutRow> rows = {
      {Modifier::Ctrl, 'N', 0, kCmdNew},
      {Modifier::Alt, 'X', 0, kCmdExit},
      {Modifier::None, 0, 5, kCmdConvert},
      {Modifier::None, 0, 1, kCmdManual},
  };
  return rows;
}

std::string MenuItemText(const MenuItemRow& row) {
  std::string text = row.itemKey ? GetText("Menu", row.itemKey) : std::string();
  if (row.shortcut && *row.shortcut) {
    text += '\t';
    text += row.shortcut;
  }
  return text;
}

int ToolBarIconSize(int uiSize) {
  switch (uiSize) {
    case 1: return 24;
    case 2: return 32;
    case 3: return 48;
    case 4: return 64;
    default: return 16;
  }
}

}  // namespace rv::shell
