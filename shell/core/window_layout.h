#pragma once
// The main window's numbers, geometry and command surfaces, without the toolkit. The window layer only creates what these tables describe and moves controls to
// the rectangles computed here.
//
// Coordinates are logical 96-DPI units. The "client area" is the whole window below the
// menu bar, the toolbar at its top and the status bar at its bottom included, so that the
// layout and the stored size do not depend on the bars' heights. Controls 1 to 8 and the tool strips are placed relative to MainPanel; MainPanel
// and control 11 relative to the client area.
#include <array>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace rv::shell {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// Window numbers.
inline constexpr int kMainWindowNumber = 0;
inline constexpr int kPreferencesWindowNumber = 1;
inline constexpr int kProgressWindowNumber = 3;
inline constexpr int kFinderWindowNumber = 6;
inline constexpr int kAboutWindowNumber = 8;

// Control numbers of the main window.
inline constexpr int kMainPanel = 0;
inline constexpr int kInputLabel = 1;
inline constexpr int kInputFileField = 2;
inline constexpr int kFolderLabel = 4;
inline constexpr int kOutputFolderList = 5;
inline constexpr int kFormatLabel = 6;
inline constexpr int kOutputFormatList = 7;
inline constexpr int kConvertButton = 8;
inline constexpr int kNoticeText = 11;

// Controls of the progress window.
inline constexpr int kProgressFileText = 348;
inline constexpr int kProgressBar = 350;
inline constexpr int kProgressOkButton = 351;

// Command numbers, as the menus, the toolbar, the strips and the shortcuts send them.
enum Command : int {
  kCmdNew = 0,
  kCmdExit = 3,
  kCmdSelectInputFile = 5,
  kCmdSelectInputFolder = 6,
  kCmdSelectOutputFolder = 7,
  kCmdOutputFormatOptions = 8,
  kCmdConvert = 14,
  kCmdCustomConverter = 16,
  kCmdPreferences = 17,
  kCmdManual = 18,
  kCmdSendFeedback = 21,
  kCmdVisitHomepage = 22,
  kCmdCheckForNewVersion = 23,
  kCmdAbout = 24,
};

// The toolkit needs identifiers that do not collide with its own reserved ones, so the
// program's numbers are offset by fixed bases (the number is the identifier minus base):
//   command n            -> kCommandIdBase + n
//   main-window control c -> kControlIdBase + c
//   tool strip k (1..3)  -> kStripIdBase + k
//   progress control c   -> kControlIdBase + c (348, 350, 351)
inline constexpr int kCommandIdBase = 10000;
inline constexpr int kControlIdBase = 11000;
inline constexpr int kStripIdBase = 12000;
inline constexpr int CommandId(int command) { return kCommandIdBase + command; }
inline constexpr int ControlId(int control) { return kControlIdBase + control; }
inline constexpr int StripId(int strip) { return kStripIdBase + strip; }
// The command number of a toolkit identifier in the command range, or -1.
inline constexpr int CommandOfId(int id) {
  return id >= kCommandIdBase && id < kCommandIdBase + 100 ? id - kCommandIdBase : -1;
}

// Window bounds (client area).
inline constexpr int kMinClientWidth = 510;
inline constexpr int kMinClientHeight = 260;
inline constexpr int kMaxClientHeight = 260;

// Every rectangle of the main window.
struct MainLayout {
  Rect panel;                    // client coordinates
  Rect inputLabel, inputField;   // panel coordinates from here on
  Rect folderLabel, folderList;
  Rect formatLabel, formatList;
  std::array<Rect, 3> strips;    // tool strips 1, 2, 3
  Rect convertButton;
  Rect notice;                   // client coordinates
  bool operator==(const MainLayout&) const = default;
};

// The positions CreateMainWindow gives the controls, for the client size and the layout fields of s (ToolBarHeight, TopOffset, PanelRowHeight,
// WindowHeight).
MainLayout InitialMainLayout(int clientWidth, int clientHeight, const Settings& s);

// LayoutMainWindow: the layout after a resize to w x h, starting from the current one;
// what a resize does not move keeps its rectangle.
MainLayout LayoutMainWindow(const MainLayout& current, int w, int h, const Settings& s);

// The main window's state when the loop has ended, into s. Maximised: IsMaximized = 1, the
// stored size and position stay, for the window to come back to; minimised: nothing changes;
// otherwise IsMaximized = 0 and the client size (logical units) and the frame's screen
// position.
struct WindowGeometry {
  bool maximized = false;
  bool iconized = false;
  int clientWidth = 0, clientHeight = 0;
  int x = 0, y = 0;
};
void RecordGeometry(Settings& s, const WindowGeometry& g);

// The command surfaces: menus, toolbar, tool strips and keyboard shortcuts.
struct MenuItemRow {
  const char* titleKey;  // non-empty on the first item of a menu
  const char* itemKey;   // nullptr: separator
  const char* picture;   // MenuIcons name
  int command;           // -1 for a separator
};
const std::vector<MenuItemRow>& MainMenuRows();

// A button of the toolbar or a tool strip.
struct ToolRow {
  int command;           // -1: separator (toolbar only)
  const char* picture;   // ToolBarIcons name on the toolbar, MenuIcons name on a strip
  const char* tooltipKey;
};
const std::vector<ToolRow>& MainToolRows();
const std::array<ToolRow, 3>& ToolStripRows();

// Keyboard shortcuts of the main window.
enum class Modifier { None, Ctrl, Alt };
struct ShortcutRow {
  Modifier modifier;
  char key;              // letter, or 0 for a function key
  int functionKey;       // 1..12 when key is 0
  int command;
};
const std::vector<ShortcutRow>& MainShortcutRows();
// How a shortcut reads in a menu: "Ctrl+N", "Alt+X", "F5".
std::string ShortcutText(const ShortcutRow& row);

// The menu text of an item: [Menu] itemKey, plus TAB and the text of the command's row in
// MainShortcutRows when it has one, so that the menus show what the keys really do.
std::string MenuItemText(const MenuItemRow& row);

// The toolbar's picture size of a UiSize code: IconSize of shell/core/pictures.h.
int ToolBarIconSize(int uiSize);

}  // namespace rv::shell
