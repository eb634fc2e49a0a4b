// The main window's geometry and command tables without a display.
#include "shell/core/window_layout.h"

#include <gtest/gtest.h>

#include <set>

#include "formats/format_tables.h"
#include "formats/product.h"
#include "product_data.h"
#include "shell/core/shell_targets.h"
#include "text/language_table.h"

namespace rv::shell {
namespace {

// Starts from the defaults and then fixes every height that enters the layout, so the expected
// numbers do not depend on the platform. The assignments must follow ResetSettings(), which could
// otherwise overwrite them.
Settings LayoutSettings() {
  Settings s;
  ResetSettings(s, false);
  s.MenuBarHeight = 25;
  s.ToolBarHeight = 40;
  s.StatusBarHeight = 22;
  s.TopOffset = 0;
  s.PanelRowHeight = 30;
  return s;
}

// At width 510 the fields are 510 - 160 = 350 wide, and the button begins at 510 - 110 = 400. The
// first two strips stand 4 pixels to the right of their fields: 10 + 350 + 4 = 364. The panel
// starts below the toolbar, at y 40.
TEST(InitialMainLayout, PlacesEveryControlAsCreated) {
  const Settings s = LayoutSettings();
  const MainLayout l = InitialMainLayout(510, 260, s);
  EXPECT_EQ(l.panel, (Rect{0, 40, 510, 130}));
  EXPECT_EQ(l.inputLabel, (Rect{10, 5, 350, 20}));
  EXPECT_EQ(l.inputField, (Rect{10, 20, 350, 20}));
  EXPECT_EQ(l.strips[0], (Rect{364, 19, 24, 24}));
  EXPECT_EQ(l.folderLabel, (Rect{10, 45, 350, 20}));
  EXPECT_EQ(l.folderList, (Rect{10, 60, 350, 21}));
  EXPECT_EQ(l.strips[1], (Rect{364, 59, 24, 24}));
  EXPECT_EQ(l.formatLabel, (Rect{10, 85, 350, 20}));
  EXPECT_EQ(l.formatList, (Rect{10, 100, 350, 21}));
  EXPECT_EQ(l.strips[2], (Rect{396, 99, 24, 24}));  // created here; the first layout moves it
  EXPECT_EQ(l.convertButton, (Rect{400, 20, 100, 100}));
  EXPECT_EQ(l.notice, (Rect{10, 190, 350, 20}));
}

// Only the width varies here. Fields take w - 160, the strips begin at w - 146 and the button at w
// - 110, so a window of 700 gives 540, 554 and 590. The vertical positions do not change.
TEST(LayoutMainWindow, FollowsTheClientWidth) {
  const Settings s = LayoutSettings();
  const MainLayout start = InitialMainLayout(510, 260, s);
  struct Case {
    int w;
    int field, strip, button;
  };
  for (const Case& c : {Case{510, 350, 364, 400}, Case{700, 540, 554, 590}, Case{1000, 840, 854, 890}}) {
    SCOPED_TRACE(c.w);
    // Each case begins with the created layout and not with the previous result, so an error
    // cannot carry over from one width to the next.
    const MainLayout l = LayoutMainWindow(start, c.w, 260, s);
    // The panel height comes to 260 - 25 - 40 - 22 - 40 = 133, three more than the 130 it is
    // created with.
    EXPECT_EQ(l.panel, (Rect{0, 40, c.w, 260 - 25 - 40 - 22 - 40}));
    for (const Rect& field : {l.inputField, l.folderList, l.formatList}) EXPECT_EQ(field.w, c.field);
    EXPECT_EQ(l.inputField.x, 10);
    EXPECT_EQ(l.folderList.y, 60);
    EXPECT_EQ(l.formatList.h, 21);
    EXPECT_EQ(l.strips[0], (Rect{c.strip, 19, 24, 24}));
    EXPECT_EQ(l.strips[1], (Rect{c.strip, 59, 24, 24}));
    EXPECT_EQ(l.strips[2], (Rect{c.strip, 99, 24, 24}));
    EXPECT_EQ(l.convertButton, (Rect{c.button, 20, 100, 100}));
    // Labels and control 11 are not moved.
    EXPECT_EQ(l.inputLabel, start.inputLabel);
    EXPECT_EQ(l.folderLabel, start.folderLabel);
    EXPECT_EQ(l.formatLabel, start.formatLabel);
    EXPECT_EQ(l.notice, start.notice);
  }
}

// A maximised window changes the flag alone, so the stored size and place remain available for
// restoring it. A minimised one changes nothing, because its tiny size and its position of -32000
// would put the window out of sight at the next start.
TEST(RecordGeometry, MaximisedMinimisedAndNormal) {
  struct Case {
    const char* name;
    WindowGeometry g;
    int maximized, width, height, x, y;
  };
  const Case cases[] = {
      {"Normal", {false, false, 700, 260, 30, 40}, 0, 700, 260, 30, 40},
      {"MaximisedKeepsTheStoredPlace", {true, false, 1920, 260, 0, 0}, 1, 510, 260, 100, 100},
      {"MinimisedChangesNothing", {false, true, 160, 30, -32000, -32000}, 1, 510, 260, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s;
    // The flag starts at 1, so the normal case has to clear it and the minimised case has to leave
    // it standing.
    s.IsMaximized = 1;
    s.WindowWidth = 510;
    s.WindowHeight = 260;
    s.WindowX = 100;
    s.WindowY = 100;
    RecordGeometry(s, c.g);
    EXPECT_EQ(s.IsMaximized, c.maximized);
    EXPECT_EQ(s.WindowWidth, c.width);
    EXPECT_EQ(s.WindowHeight, c.height);
    EXPECT_EQ(s.WindowX, c.x);
    EXPECT_EQ(s.WindowY, c.y);
  }
}

// Window ids and command numbers are separate ranges. The plain 5 and the control id made from 8
// must both give -1, although 5 and 8 are valid command numbers, or an event from a control could
// run a command.
TEST(CommandIds, MapBothWays) {
  for (int command : {0, 3, 5, 6, 7, 8, 14, 16, 17, 18, 21, 22, 23, 24}) EXPECT_EQ(CommandOfId(CommandId(command)), command);
  EXPECT_EQ(CommandOfId(5), -1);
  EXPECT_EQ(CommandOfId(ControlId(8)), -1);
}

// The menus are one flat list in which a row with a title opens the next menu and the rows after
// it belong there. The title is therefore an empty string on other rows, never null. The language
// table has to be loaded before any text is looked up.
TEST(MainMenuRows, FileConverterAndHelpMenus) {
  LoadLanguageTable();
  const auto& rows = MainMenuRows();
  ASSERT_EQ(rows.size(), 19u);
  std::vector<std::string> titles;
  for (const auto& row : rows)
    if (*row.titleKey) titles.emplace_back(row.titleKey);
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Converter", "Help"}));
  std::set<std::string> pictures;
  for (const auto& row : rows) {
    // A row without an item key has neither text nor picture, so it is left out of both lookups.
    if (!row.itemKey) continue;
    EXPECT_NE(GetText("Menu", row.itemKey), kNoStringError) << row.itemKey;
    EXPECT_TRUE(MenuIcons().count(row.picture)) << row.picture;
  }
  // The shortcut follows the text after a tab, the usual form for a menu label. A row without a
  // shortcut, such as the third, gets no tab either.
  EXPECT_EQ(MenuItemText(rows[0]), "New\tCtrl+N");
  EXPECT_EQ(MenuItemText(rows[2]), "Add Input File...");
  EXPECT_EQ(MenuItemText(rows[3]), "Add Input Folder...\tCtrl+D");
  EXPECT_STREQ(rows[3].picture, "InFolder");
  EXPECT_EQ(MenuItemText(rows[6]), "Exit\tAlt+X");
  EXPECT_EQ(MenuItemText(rows[7]), "Convert\tF5");
  EXPECT_EQ(MenuItemText(rows[12]), "User Manual...\tF1");
}

// A negative command marks a separator. It has to be sorted out before the picture lookup, which
// makes sense for buttons only.
TEST(MainToolRows, TenButtonsThreeSeparators) {
  const auto& rows = MainToolRows();
  int buttons = 0, separators = 0;
  for (const auto& row : rows) {
    if (row.command < 0) {
      ++separators;
      continue;
    }
    ++buttons;
    EXPECT_TRUE(ToolBarIcons().count(row.picture)) << row.picture;
  }
  EXPECT_EQ(buttons, 10);
  EXPECT_EQ(separators, 3);
  const auto& strips = ToolStripRows();
  // The order matters: the layout puts these strips beside the input field, the folder list and
  // the format list, in this sequence.
  EXPECT_EQ(strips[0].command, kCmdSelectInputFile);
  EXPECT_EQ(strips[1].command, kCmdSelectOutputFolder);
  EXPECT_EQ(strips[2].command, kCmdOutputFormatOptions);
  EXPECT_STREQ(strips[2].picture, "OutFormat");
}

// Function keys are stored as plain numbers, 5 for F5. The texts built from these rows are the
// same ones the menu labels show after their tab, so a change here has to be made there as well.
TEST(MainShortcutRows, CtrlNCtrlDAltXF5F1) {
  const auto& rows = MainShortcutRows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].command, kCmdNew);
  EXPECT_EQ(rows[0].modifier, Modifier::Ctrl);
  EXPECT_EQ(rows[1].command, kCmdSelectInputFolder);
  EXPECT_EQ(rows[2].command, kCmdExit);
  EXPECT_EQ(rows[2].modifier, Modifier::Alt);
  EXPECT_EQ(rows[3].functionKey, 5);
  EXPECT_EQ(rows[3].command, kCmdConvert);
  EXPECT_EQ(rows[4].functionKey, 1);
  EXPECT_EQ(rows[4].command, kCmdManual);
  const char* texts[] = {"Ctrl+N", "Ctrl+D", "Alt+X", "F5", "F1"};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(ShortcutText(rows[i]), texts[i]);
}

// Codes outside 0 to 4 fall back to 16 pixels, on both sides of the range.
TEST(ToolBarIconSize, FollowsUiSize) {
  const std::pair<int, int> cases[] = {{0, 16}, {1, 24}, {2, 32}, {3, 48}, {4, 64}, {5, 16}, {-1, 16}};
  for (const auto& [ui, px] : cases) EXPECT_EQ(ToolBarIconSize(ui), px) << ui;
}

// The list is built from the format table, so the table is filled first. Each item carries a
// number as its data, and OutputExtensionOfData() turns that number back into an extension: 0
// gives jpg.
TEST(OutputFormatListContent, OneItemPerPrimaryOutput) {
  FillOutputFormatTable();
  Settings s;
  s.OutputFormat = "jpg";
  const FormatListContent content = OutputFormatListContent(s);
  ASSERT_EQ(content.items.size(), 1u);
  const FormatEntry* entry = OutputFormatTable().Find("jpg");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(content.items[0].text, "JPG (" + entry->Description + ")");
  EXPECT_EQ(content.items[0].data, 0);
  EXPECT_EQ(content.selected, 0);
  // The list has no item for png, and the selection then falls on the first item instead of on
  // none.
  s.OutputFormat = "png";
  EXPECT_EQ(OutputFormatListContent(s).selected, 0);
  EXPECT_EQ(OutputExtensionOfData(0), "jpg");
  // Numbers outside the list, including the -1 commonly used for no selection, give an empty
  // extension.
  EXPECT_EQ(OutputExtensionOfData(1), "");
  EXPECT_EQ(OutputExtensionOfData(-1), "");
}

TEST(ShellTargets, ManualMailAndHomepage) {
  // The explicit std::string makes the first + a string concatenation; two plain character
  // pointers could not be added.
  EXPECT_EQ(FeedbackTarget(), std::string("mailto:") + product::kSupportMail + "?subject=Rawvelin 3.2 Feedback");
  EXPECT_EQ(HomepageTarget(), product::kHomepage);
  EXPECT_EQ(LegalNotice(), product::kCopyright);
}

}  // namespace
}  // namespace rv::shell
