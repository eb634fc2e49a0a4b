// The main window on a real display: geometry, menus, toolbar, drop, New, pickers.
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>

#include "formats/product.h"
#include "product_data.h"
#include "shell/core/window_layout.h"
#include "shell/preferences/preferences_window.h"
#include "shell/window/main_window_fixture.h"

namespace rv::test {
namespace {

using shell::Rect;
namespace fs = std::filesystem;

std::string StatusText(const shell::MainWindow& w) { return w.GetStatusBar()->GetStatusText(0).utf8_string(); }

TEST_F(MainWindowTest, OpensWithTitleClientSizeAndControlsAtTheirPlaces) {
  EXPECT_EQ(window_->GetTitle().utf8_string(), "Rawvelin 3.2");
  const wxSize client = window_->LogicalClientSize();
  EXPECT_EQ(client.x, 510);
  EXPECT_EQ(client.y, 260);
  const Settings& s = shell::ShellSettings();
  EXPECT_GT(s.MenuBarHeight, 0);
  EXPECT_GT(s.ToolBarHeight, 0);
  EXPECT_GT(s.StatusBarHeight, 0);
  EXPECT_EQ(s.TopOffset, 0);
  EXPECT_EQ(s.PanelRowHeight, 30);

  struct Row {
    const char* name;
    const wxWindow* control;
    Rect expected;
  };
  // The same sum as in the fixture's LaidOut, which SetUp has already waited for. Bars of 25, 40
  // and 20, for example, would leave 260 - 85 - 40 = 135.
  const int panelHeight = 260 - s.MenuBarHeight - s.ToolBarHeight - s.StatusBarHeight - 40;
  // The horizontal places follow from the width of 510: fields are 510 - 160 = 350 wide, strips
  // start at 510 - 146 = 364 and the button at 510 - 110 = 400.
  const Row rows[] = {
      {"MainPanel", window_->Panel(), {0, s.ToolBarHeight, 510, panelHeight}},
      {"1", window_->Label(shell::kInputLabel), {10, 5, 350, 20}},
      {"2 InputFileField", window_->InputField(), {10, 20, 350, 20}},
      {"strip 1", window_->Strip(1), {364, 19, 24, 24}},
      {"4", window_->Label(shell::kFolderLabel), {10, 45, 350, 20}},
      {"5 OutputFolderList", window_->FolderList(), {10, 60, 350, 21}},
      {"strip 2", window_->Strip(2), {364, 59, 24, 24}},
      {"6", window_->Label(shell::kFormatLabel), {10, 85, 350, 20}},
      {"7 OutputFormatList", window_->FormatList(), {10, 100, 350, 21}},
      {"strip 3", window_->Strip(3), {364, 99, 24, 24}},
      {"8 ConvertButton", window_->ConvertButton(), {400, 20, 100, 100}},
      {"11", window_->Notice(), {10, 190, 350, 20}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Fatal, because LogicalRect needs a real control; the trace above names the row that failed.
    ASSERT_NE(row.control, nullptr);
    const Rect r = window_->LogicalRect(row.control);
    EXPECT_EQ(r.x, row.expected.x);
    EXPECT_EQ(r.y, row.expected.y);
    EXPECT_EQ(r.w, row.expected.w);
    EXPECT_EQ(r.h, row.expected.h);
  }
  EXPECT_EQ(window_->Label(shell::kInputLabel)->GetLabel().utf8_string(), "Input File:");
  EXPECT_EQ(window_->Label(shell::kFolderLabel)->GetLabel().utf8_string(), "Output Folder:");
  EXPECT_EQ(window_->Label(shell::kFormatLabel)->GetLabel().utf8_string(), "Output Format:");
  EXPECT_EQ(window_->Notice()->GetLabel().utf8_string(), product::kCopyright);
  EXPECT_EQ(StatusText(*window_), "Ready");
  EXPECT_EQ(window_->GetStatusBar()->GetFieldsCount(), 1);
}

TEST_F(MainWindowTest, ListsStartWithOneEmptyFolderItemAndTheOutputFormat) {
  // Fatal, since the next line reads item 0. The list starts with one blank item rather than with
  // none.
  ASSERT_EQ(window_->FolderList()->GetCount(), 1u);
  EXPECT_TRUE(window_->FolderList()->GetString(0).empty());
  EXPECT_EQ(window_->FolderListText(), "");
  ASSERT_EQ(window_->FormatList()->GetCount(), 1u);
  // rfind with position 0 is a prefix test: the text must begin with "JPG (", and what follows is
  // left open.
  EXPECT_EQ(window_->FormatList()->GetString(0).utf8_string().rfind("JPG (", 0), 0u);
  EXPECT_EQ(window_->FormatList()->GetSelection(), 0);
  EXPECT_EQ(window_->SelectedFormatData(), 0);
  EXPECT_TRUE(window_->FormatList()->GetItemBitmap(0).IsOk());
}

TEST_F(MainWindowTest, WideningTo700MovesStripsAndButtonAndKeepsHeight260) {
  // Asks for a height of 320 as well, which must have no effect: the height is expected to stay
  // 260.
  window_->SetLogicalClientSize(700, 320);
  // Waits for the strip as well as for the client size, because the controls are laid out after
  // the resize itself. With the margins of the 510 layout, 700 - 146 gives 554, the fields become
  // 700 - 160 = 540 wide and the button moves to 700 - 110 = 590.
  ASSERT_TRUE(PumpUntil([&] { return window_->LogicalClientSize().x == 700 && window_->LogicalRect(window_->Strip(1)).x == 554; }));
  EXPECT_EQ(window_->LogicalClientSize().y, 260);
  for (const wxWindow* field : {static_cast<const wxWindow*>(window_->InputField()),
                                static_cast<const wxWindow*>(window_->FolderList()),
                                static_cast<const wxWindow*>(window_->FormatList())})
    EXPECT_EQ(window_->LogicalRect(field).w, 540);
  // Indexed from 0 while Strip counts from 1, hence k - 1 below.
  const int stripY[3] = {19, 59, 99};
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const Rect strip = window_->LogicalRect(window_->Strip(k));
    EXPECT_EQ(strip.x, 554);
    EXPECT_EQ(strip.y, stripY[k - 1]);
    EXPECT_EQ(strip.w, 24);
    EXPECT_EQ(strip.h, 24);
  }
  EXPECT_EQ(window_->LogicalRect(window_->ConvertButton()).x, 590);
  EXPECT_EQ(window_->LogicalRect(window_->Panel()).w, 700);
  // Labels and control 11 stay where they were.
  EXPECT_EQ(window_->LogicalRect(window_->Label(shell::kInputLabel)).w, 350);
  EXPECT_EQ(window_->LogicalRect(window_->Notice()).x, 10);
  // Narrower than the minimum is refused.
  window_->SetLogicalClientSize(300, 100);
  // The result is not asserted: the window may stay at 700 or shrink to its minimum, and both
  // count as a refusal of 300. The checks below accept either.
  PumpUntil([&] { return window_->LogicalClientSize().x != 700; }, 1000);
  EXPECT_GE(window_->LogicalClientSize().x, 510);
  EXPECT_EQ(window_->LogicalClientSize().y, 260);
}

TEST_F(MainWindowTest, DroppingThreeFilesQueuesThemAll) {
  const std::string a = MakeRawFile("a.cr2"), b = MakeRawFile("b.cr2"), c = MakeRawFile("c.nef");
  wxArrayString files;
  // Added as c, a, b but expected as a, b, c in the queue and the tooltip, so the drop order must
  // not show through.
  for (const std::string& f : {c, a, b}) files.Add(wxString::FromUTF8(f));
  // Calling the drop target directly stands in for a real drag; the two zeros are the drop
  // position.
  EXPECT_TRUE(window_->FileDropTarget()->OnDropFiles(0, 0, files));
  std::string folder = scratch_.path();
  // The scratch path ends with a slash, which the field's wording leaves out although the output
  // folder keeps it.
  folder.pop_back();
  EXPECT_EQ(window_->InputFieldText(), "3 files in " + folder);
  ASSERT_NE(window_->InputField()->GetToolTip(), nullptr);
  EXPECT_EQ(window_->InputField()->GetToolTip()->GetTip().utf8_string(), a + "\n" + b + "\n" + c);
  EXPECT_EQ(window_->Queue().inputs, (std::vector<std::string>{a, b, c}));
  // Several files live in the window's queue; this list belongs to the one-file way and must stay
  // empty here.
  EXPECT_TRUE(shell::ShellInputFiles().empty());
  // The output folder follows the first input file.
  EXPECT_EQ(window_->FolderListText(), scratch_.path());
  EXPECT_EQ(shell::ShellJob().OutputFolder, scratch_.path());
  EXPECT_EQ(shell::ShellSettings().RecentOutFolders, scratch_.path());
  EXPECT_TRUE(window_->FolderList()->GetItemBitmap(0).IsOk());
  // Typing a path replaces the queue with that path.
  window_->InputField()->SetValue("/typed/x.cr2");
  EXPECT_TRUE(window_->Queue().empty());
  EXPECT_EQ(window_->InputFieldText(), "/typed/x.cr2");
  EXPECT_EQ(window_->InputField()->GetToolTip(), nullptr);
}

TEST_F(MainWindowTest, DroppedFoldersAreCountedAndWorded) {
  const std::string card = scratch_ / "card";
  fs::create_directories(card + "/sub");
  // Three RAW files at the top and one in the sub-folder, so the count tells a flat look (3) from
  // a recursive one (4). The text file must be in neither.
  for (const char* name : {"1.cr2", "2.nef", "3.dng", "sub/4.cr2"}) WriteTextFile(card + "/" + name, "raw");
  WriteTextFile(card + "/notes.txt", "not an input");
  wxArrayString one;
  one.Add(wxString::FromUTF8(card));
  EXPECT_TRUE(window_->FileDropTarget()->OnDropFiles(0, 0, one));
  // The count is not there when the drop returns, so events are pumped until it has a value.
  ASSERT_TRUE(PumpUntil([&] { return window_->QueueFileCount().has_value(); }));
  EXPECT_EQ(*window_->QueueFileCount(), 3u);
  EXPECT_EQ(window_->InputFieldText(), "3 files in " + card);
  // The outputs follow the folder itself.
  EXPECT_EQ(window_->FolderListText(), card + "/");
  // Recursion counts the sub-folder too.
  shell::ShellSettings().Recursive = 1;
  // The drop is not repeated: the same queue is counted again under the changed setting.
  window_->RecountQueue();
  // Compared with 4 rather than tested for a value, since the old count of 3 or an empty one may
  // be seen until the new count is in.
  ASSERT_TRUE(PumpUntil([&] { return window_->QueueFileCount() == std::optional<std::size_t>(4); }));
  EXPECT_EQ(window_->InputFieldText(), "4 files in " + card);
  // Files and folders together are counted by kind.
  wxArrayString mixed;
  // card/sub lies inside card and is still an entry of its own, which makes two folders beside the
  // two files.
  for (const std::string& p : {MakeRawFile("a.cr2"), card, card + "/sub", MakeRawFile("b.cr2")})
    mixed.Add(wxString::FromUTF8(p));
  EXPECT_TRUE(window_->FileDropTarget()->OnDropFiles(0, 0, mixed));
  EXPECT_EQ(window_->InputFieldText(), "2 files and 2 folders");
  // A drop of which only one file can be taken goes the one-file way.
  wxArrayString single;
  for (const std::string& p : {MakeRawFile("only.cr2"), scratch_ / "notes.txt"}) single.Add(wxString::FromUTF8(p));
  // Written after its path went into the list but before the drop, so the drop finds a real file
  // and turns it down for what it is, not for being absent.
  WriteTextFile(scratch_ / "notes.txt", "text");
  EXPECT_TRUE(window_->FileDropTarget()->OnDropFiles(0, 0, single));
  // The queue of four entries from the previous drop must be gone, replaced by the single path in
  // the field and in the input list.
  EXPECT_TRUE(window_->Queue().empty());
  EXPECT_EQ(window_->InputFieldText(), scratch_ / "only.cr2");
  ASSERT_EQ(shell::ShellInputFiles().size(), 1u);
  // New empties the queue.
  EXPECT_TRUE(window_->FileDropTarget()->OnDropFiles(0, 0, one));
  window_->RunCommand(shell::kCmdNew);
  // The preceding drop filled the queue again, so this shows the effect of New and not a leftover
  // state.
  EXPECT_TRUE(window_->Queue().empty());
  EXPECT_EQ(window_->InputFieldText(), "");
}

TEST_F(MainWindowTest, PickersTakeSeveralFilesAndAnInputFolder) {
  const std::string a = MakeRawFile("a.cr2"), b = MakeRawFile("b.cr2");
  // The hooks here capture locals by reference. TearDown clears them before it destroys the window
  // and pumps events, so none of them runs after the locals are gone.
  shell::Hooks().pickFiles = [&](const std::string&, const std::string&, const std::string&) {
    return std::vector<std::string>{a, b};
  };
  EXPECT_TRUE(window_->SelectInputFile());
  EXPECT_EQ(window_->Queue().inputs, (std::vector<std::string>{a, b}));
  // One picked file is the one-file path.
  shell::Hooks().pickFiles = [&](const std::string&, const std::string&, const std::string&) {
    return std::vector<std::string>{a};
  };
  EXPECT_TRUE(window_->SelectInputFile());
  // The two files of the first pick must not survive the second one.
  EXPECT_TRUE(window_->Queue().empty());
  EXPECT_EQ(window_->InputFieldText(), a);
  // The folder command, by its number.
  std::string title;
  shell::Hooks().pickFolder = [&](const std::string& t, const std::string&) {
    title = t;
    return std::optional<std::string>(scratch_.path());
  };
  // Goes through the command number, so the title recorded by the hook shows that the number leads
  // to the input picker and not to the output one.
  window_->RunCommand(shell::kCmdSelectInputFolder);
  EXPECT_EQ(title, "Select Input Folder");
  EXPECT_EQ(window_->Queue().inputs, (std::vector<std::string>{scratch_.path()}));
  // As with a dropped folder, the count comes later. It is 2 for the a.cr2 and b.cr2 made above.
  ASSERT_TRUE(PumpUntil([&] { return window_->QueueFileCount().has_value(); }));
  EXPECT_EQ(*window_->QueueFileCount(), 2u);
}

TEST_F(MainWindowTest, DropOfNothingOrOfAnEmptyFileIsNotTaken) {
  EXPECT_FALSE(window_->FileDropTarget()->OnDropFiles(0, 0, wxArrayString()));
  const std::string empty = scratch_ / "empty.cr2";
  // A file of zero bytes with an accepted extension: the name alone must not be enough.
  WriteTextFile(empty, "");
  wxArrayString files;
  files.Add(wxString::FromUTF8(empty));
  // The return value is left unchecked; what counts is that the field and the input list stay
  // empty.
  window_->FileDropTarget()->OnDropFiles(0, 0, files);
  EXPECT_EQ(window_->InputFieldText(), "");
  EXPECT_TRUE(shell::ShellInputFiles().empty());
}

TEST_F(MainWindowTest, ASecondFileFromAnotherFolderKeepsTheOutputFolder) {
  wxArrayString first, second;
  first.Add(wxString::FromUTF8(MakeRawFile("a.cr2")));
  // A second folder, removed again when the test ends, so that the two inputs differ in their
  // parent.
  ScratchDir other;
  const std::string elsewhere = other / "b.cr2";
  WriteTextFile(elsewhere, "raw");
  second.Add(wxString::FromUTF8(elsewhere));
  window_->FileDropTarget()->OnDropFiles(0, 0, first);
  window_->FileDropTarget()->OnDropFiles(0, 0, second);
  // The second file takes over the field, while the output folder set by the first drop stays: an
  // input decides it when none is set yet.
  EXPECT_EQ(window_->InputFieldText(), elsewhere);
  EXPECT_EQ(window_->FolderListText(), scratch_.path());
}

TEST_F(MainWindowTest, NewEmptiesTheFieldsKeepsTheFolderItemsAndShowsReady) {
  wxArrayString files;
  files.Add(wxString::FromUTF8(MakeRawFile("a.cr2")));
  window_->FileDropTarget()->OnDropFiles(0, 0, files);
  // Replaces the "Ready" from the start, so that finding it below proves New has written it.
  window_->SetStatus("something else");
  window_->RunCommand(shell::kCmdNew);
  EXPECT_EQ(window_->InputFieldText(), "");
  // New clears the text of the list but not its items, so the folder can still be picked again.
  EXPECT_EQ(window_->FolderListText(), "");
  ASSERT_EQ(window_->FolderList()->GetCount(), 1u);
  EXPECT_EQ(window_->FolderList()->GetString(0).utf8_string(), scratch_.path());
  EXPECT_EQ(StatusText(*window_), "Ready");
  EXPECT_TRUE(shell::ShellInputFiles().empty());
  EXPECT_EQ(shell::ShellJob().OutputFolder, "");
  // The focus may arrive with a later event. The result is dropped because the next line makes the
  // same check and reports the difference.
  PumpUntil([&] { return wxWindow::FindFocus() == window_->InputField(); }, 2000);
  EXPECT_EQ(wxWindow::FindFocus(), window_->InputField());
  // The next input file again decides the output folder.
  ScratchDir other;
  const std::string next = other / "n.cr2";
  WriteTextFile(next, "raw");
  wxArrayString again;
  again.Add(wxString::FromUTF8(next));
  window_->FileDropTarget()->OnDropFiles(0, 0, again);
  // With the folder text emptied by New, an input decides the folder again, unlike a second drop
  // without New. The list then holds both folders.
  EXPECT_EQ(window_->FolderListText(), other.path());
  EXPECT_EQ(window_->FolderList()->GetCount(), 2u);
}

TEST_F(MainWindowTest, MenusCarryTheirItemsShortcutTextsAndPictures) {
  wxMenuBar* bar = window_->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 3u);
  EXPECT_EQ(bar->GetMenuLabelText(0).utf8_string(), "File");
  EXPECT_EQ(bar->GetMenuLabelText(1).utf8_string(), "Converter");
  EXPECT_EQ(bar->GetMenuLabelText(2).utf8_string(), "Help");
  struct Item {
    int command;
    const char* label;
  };
  const Item items[] = {
      {shell::kCmdNew, "New\tCtrl+N"},
      {shell::kCmdSelectInputFile, "Add Input File..."},
      {shell::kCmdSelectInputFolder, "Add Input Folder...\tCtrl+D"},
      {shell::kCmdSelectOutputFolder, "Select Output Folder..."},
      {shell::kCmdExit, "Exit\tAlt+X"},
      {shell::kCmdConvert, "Convert\tF5"},
      {shell::kCmdCustomConverter, "Find a File Converter..."},
      {shell::kCmdPreferences, "Preferences..."},
      {shell::kCmdManual, "User Manual...\tF1"},
      {shell::kCmdSendFeedback, "Send Feedback"},
      {shell::kCmdVisitHomepage, "Visit the Program's Homepage"},
      {shell::kCmdCheckForNewVersion, "Check For a New Version"},
      {shell::kCmdAbout, "About..."},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.label);
    // Menu entries carry toolkit ids, so the command number is mapped by CommandId before the
    // search.
    wxMenuItem* found = bar->FindItem(shell::CommandId(item.command));
    ASSERT_NE(found, nullptr);
    wxString label = found->GetItemLabel();
    // Removes the mnemonic marks, which are part of the item's label but not of the table's texts.
    label.Replace("&", "");
    // wxWidgets may spell the accelerator its own way ("Ctrl+N"); compare the plain text.
    EXPECT_EQ(label.BeforeFirst('\t').utf8_string(), std::string(item.label).substr(0, std::string(item.label).find('\t')));
    // Checks merely that a shortcut is shown. Whether the keys work is tested by
    // KeyboardShortcutsDeliverTheirCommands.
    if (std::string(item.label).find('\t') != std::string::npos) EXPECT_TRUE(label.Contains("\t"));
    EXPECT_TRUE(found->GetBitmap().IsOk());
  }
  EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 7u);  // 5 items, 2 separators
  // Separators count as items too: 7 + 5 + 7 makes 19, which is 6 more than the 13 rows of the
  // table.
  EXPECT_EQ(bar->GetMenu(1)->GetMenuItemCount(), 5u);
  EXPECT_EQ(bar->GetMenu(2)->GetMenuItemCount(), 7u);
}

TEST_F(MainWindowTest, ToolbarAndStripsCarryTooltips) {
  wxToolBar* bar = window_->GetToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetToolsCount(), 13u);  // 10 buttons, 3 separators
  const std::pair<int, const char*> tools[] = {
      {shell::kCmdNew, "New"},
      {shell::kCmdSelectInputFile, "Add Input File..."},
      {shell::kCmdSelectInputFolder, "Add Input Folder..."},
      {shell::kCmdSelectOutputFolder, "Select Output Folder..."},
      {shell::kCmdPreferences, "Preferences..."},
      {shell::kCmdConvert, "Convert"},
      {shell::kCmdManual, "User Manual..."},
      {shell::kCmdSendFeedback, "Send Feedback"},
      {shell::kCmdVisitHomepage, "Visit the Program's Homepage"},
      {shell::kCmdCheckForNewVersion, "Check For a New Version"},
  };
  for (const auto& [command, tip] : tools) {
    SCOPED_TRACE(tip);
    // The tooltip is the menu text without its shortcut: "New" here, "New\tCtrl+N" in the menu.
    EXPECT_EQ(bar->GetToolShortHelp(shell::CommandId(command)).utf8_string(), tip);
  }
  EXPECT_EQ(bar->GetToolBitmapSize().x, 32);  // UiSize 2
  const char* stripTips[3] = {"Add Input File...", "Select Output Folder...", "Options..."};
  for (int k = 1; k <= 3; ++k) {
    // Fatal, because the next line reads the tip through this pointer.
    ASSERT_NE(window_->Strip(k)->GetToolTip(), nullptr);
    EXPECT_EQ(window_->Strip(k)->GetToolTip()->GetTip().utf8_string(), stripTips[k - 1]);
  }
}

// The pointer on a tool (and off it again) leaves the status text as it was.
TEST_F(MainWindowTest, StatusTextStaysWhileThePointerRestsOnATool) {
  window_->SetStatus("Conversion complete");
  wxToolBar* bar = window_->GetToolBar();
  int entered = 0;
  // wxWidgets shows a tool's help in the status bar in response to this event, so the test counts
  // it to know that the moment has come.
  bar->Bind(wxEVT_TOOL_ENTER, [&](wxCommandEvent& event) {
    ++entered;
    // Without Skip this handler would end the event's processing, and the text would stay
    // unchanged whatever the window does with it.
    event.Skip();
  });
  const wxToolBarToolBase* tool = bar->GetToolByPos(0);
  ASSERT_NE(tool, nullptr);
  wxUIActionSimulator mouse;
  // A point inside the first tool: half the picture's width plus 4 for the border, 32 / 2 + 4 =
  // 20, at half the bar's height.
  const wxPoint onTool = bar->GetScreenPosition() + wxPoint(bar->GetToolBitmapSize().x / 2 + 4, bar->GetSize().y / 2);
  mouse.MouseMove(onTool);
  // Makes sure that the pointer really reached the tool; otherwise the check of the text would
  // pass with nothing having happened.
  ASSERT_TRUE(PumpUntil([&] { return entered > 0; })) << "the toolbar reported no tool under the pointer";
  EXPECT_EQ(window_->GetStatusBar()->GetStatusText(0), "Conversion complete");
  // Far enough from the window's corner to lie off the toolbar, which triggers the leaving event.
  mouse.MouseMove(window_->GetScreenPosition() + wxPoint(200, 200));
  ASSERT_TRUE(PumpUntil([&] { return entered > 1; }));  // leaving reports tool -1
  EXPECT_EQ(window_->GetStatusBar()->GetStatusText(0), "Conversion complete");
}

TEST_F(MainWindowTest, HelpCommandsOpenManualMailAndHomepage) {
  std::vector<std::string> opened;
  // Collects the targets in place of opening them, in the order of the commands.
  shell::Hooks().openWithShell = [&](const std::string& target) { opened.push_back(target); };
  window_->RunCommand(shell::kCmdManual);
  window_->RunCommand(shell::kCmdSendFeedback);
  window_->RunCommand(shell::kCmdVisitHomepage);
  // Fatal, since the three entries are read by index below.
  ASSERT_EQ(opened.size(), 3u);
  // Compares the last 11 characters, the length of "velinx.html", so the folder of the manual is
  // left open.
  EXPECT_EQ(opened[0].substr(opened[0].size() - 11), "velinx.html");
  EXPECT_EQ(opened[1], std::string("mailto:") + product::kSupportMail + "?subject=Rawvelin 3.2 Feedback");
  EXPECT_EQ(opened[2], product::kHomepage);
}

TEST_F(MainWindowTest, KeyboardShortcutsDeliverTheirCommands) {
  std::vector<std::string> opened;
  shell::Hooks().openWithShell = [&](const std::string& target) { opened.push_back(target); };
  // Simulated keys go to whichever window has the focus, so the window is raised and the wait
  // below must succeed before the first key.
  window_->Raise();
  window_->InputField()->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == window_->InputField(); }));
  wxUIActionSimulator keys;
  // F1: the manual.
  keys.Char(WXK_F1);
  EXPECT_TRUE(PumpUntil([&] { return opened.size() == 1; }));
  // Ctrl+N: New empties the field.
  window_->InputField()->ChangeValue("typed");
  // A text other than "Ready", so that the check after Ctrl+N can fail if New did not run.
  window_->SetStatus("busy");
  keys.Char('N', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return window_->InputFieldText().empty(); }));
  EXPECT_EQ(StatusText(*window_), "Ready");
  // F5: Convert, which warns about the empty input.
  std::vector<std::string> warnings;
  shell::Hooks().warning = [&](const std::string& text) { warnings.push_back(text); };
  keys.Char(WXK_F5);
  EXPECT_TRUE(PumpUntil([&] { return warnings.size() == 1; }));
  // Gives a second delivery of the same key press the chance to arrive before the count is checked
  // again.
  PumpPending();
  EXPECT_EQ(warnings.size(), 1u);  // one command per key press, although the menu shows it too
  EXPECT_EQ(opened.size(), 1u);
  // Ctrl+D: the input folder picker.
  std::string folderTitle;
  shell::Hooks().pickFolder = [&](const std::string& title, const std::string&) {
    folderTitle = title;
    // An empty result is a cancelled picker, so the title is recorded and no folder is queued.
    return std::optional<std::string>();
  };
  keys.Char('D', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return !folderTitle.empty(); }));
  EXPECT_EQ(folderTitle, "Select Input Folder");
  // Alt+X: quit.
  keys.Char('X', wxMOD_ALT);
  EXPECT_TRUE(PumpUntil([&] { return window_->QuitRequested(); }));
}

TEST_F(MainWindowTest, NumbersWithoutAnActionDoNothing) {
  const size_t windows = wxTopLevelWindows.size();
  // Includes a number far outside the range and a negative one. A dialog would show up as a
  // further top-level window or as a disabled main window, which is what the lines below look for.
  for (int command : {1, 2, 4, 9, 15, 19, 20, 25, 99, -1}) window_->RunCommand(command);
  EXPECT_EQ(wxTopLevelWindows.size(), windows);
  EXPECT_TRUE(window_->IsEnabled());
  EXPECT_FALSE(window_->QuitRequested());
}

TEST_F(MainWindowTest, ExitSetsTheQuitFlagAndKeepsTheWindow) {
  window_->RunCommand(shell::kCmdExit);
  EXPECT_TRUE(window_->QuitRequested());
  // Exit sets the flag and returns with the window alive, so TearDown can destroy it as in the
  // other tests.
  EXPECT_TRUE(window_->IsShown());
}

// Opens the preferences through a command and reports the page it showed, then cancels it.
int PreferencesPageOf(shell::MainWindow& window, int command) {
  // Stays -1 if the dialog is never found, which no caller expects as a page.
  int page = -1;
  int attempts = 0;
  std::function<void()> look = [&] {
    if (PreferencesDialog* dialog = PreferencesDialog::Current()) {
      page = dialog->CurrentPage();
      dialog->Cancel();
    } else if (++attempts < 1000) {
      window.CallAfter(look);
    }
  };
  // Posted before the command runs, because the command does not return while the dialog is open.
  // The look is then carried out by the dialog's own event loop, and its Cancel lets RunCommand
  // return.
  window.CallAfter(look);
  window.RunCommand(command);
  return page;
}

TEST_F(MainWindowTest, OptionsOpensTheOutputPageAndPreferencesTheGeneralPageAgain) {
  EXPECT_EQ(PreferencesPageOf(*window_, shell::kCmdOutputFormatOptions), 3);
  // Opening page 3 through the options command must not change the remembered tab, or the plain
  // command below would open there too.
  EXPECT_EQ(shell::ShellWindow().PreferencesTab, 0);
  EXPECT_EQ(PreferencesPageOf(*window_, shell::kCmdPreferences), 0);
  EXPECT_EQ(PreferencesDialog::Current(), nullptr);
  EXPECT_TRUE(window_->IsEnabled());
}

TEST_F(MainWindowTest, FilePickerGetsTheFilterAndTakesTheFile) {
  // The extension in capitals must be accepted like the small one.
  const std::string raw = MakeRawFile("pick.CR2");
  std::string title, wildcard;
  // This is the hook for a single file, where the earlier picker test sets the one for several;
  // SelectInputFile is expected to take either.
  shell::Hooks().pickFile = [&](const std::string& t, const std::string&, const std::string& w) {
    title = t;
    wildcard = w;
    return std::optional<std::string>(raw);
  };
  EXPECT_TRUE(window_->SelectInputFile());
  EXPECT_EQ(title, "Select Input Files");
  // The list of patterns is checked just for its beginning and, on the next line, for the closing
  // entry, so formats can be added without touching the test.
  EXPECT_EQ(wildcard.rfind("All Supported Files|*.", 0), 0u);
  EXPECT_NE(wildcard.find("|All Files (*.*)|*.*"), std::string::npos);
  EXPECT_EQ(window_->InputFieldText(), raw);
  EXPECT_EQ(shell::ShellJob().InputFile, raw);
  EXPECT_EQ(window_->FolderListText(), scratch_.path());
  // A cancelled picker changes nothing; a picked empty file is ignored.
  shell::Hooks().pickFile = [](const std::string&, const std::string&, const std::string&) {
    return std::optional<std::string>();
  };
  // False tells the caller that no input was taken; the empty file further down gives the same
  // answer.
  EXPECT_FALSE(window_->SelectInputFile());
  EXPECT_EQ(window_->InputFieldText(), raw);
  const std::string empty = scratch_ / "empty.nef";
  WriteTextFile(empty, "");
  shell::Hooks().pickFile = [&](const std::string&, const std::string&, const std::string&) {
    return std::optional<std::string>(empty);
  };
  EXPECT_FALSE(window_->SelectInputFile());
  EXPECT_EQ(window_->InputFieldText(), raw);
}

TEST_F(MainWindowTest, FolderPickerTakesOnlyExistingFolders) {
  ScratchDir out;
  std::string start;
  shell::Hooks().pickFolder = [&](const std::string&, const std::string& s) {
    start = s;
    return std::optional<std::string>(out.path());
  };
  window_->SelectOutputFolder();
  EXPECT_EQ(window_->FolderListText(), out.path());
  EXPECT_EQ(shell::ShellJob().OutputFolder, out.path());
  // The next picker starts at the folder part of the list's text.
  shell::Hooks().pickFolder = [&](const std::string&, const std::string& s) {
    start = s;
    // out.path() ends with a slash, so this names a folder inside it that does not exist.
    return std::optional<std::string>(out.path() + "missing");
  };
  window_->SelectOutputFolder();
  // Also proves that the hook ran, so the unchanged list below means a refusal and not a picker
  // that was never opened.
  EXPECT_EQ(start, out.path());
  EXPECT_EQ(window_->FolderListText(), out.path());
  // The refused folder must not have become an item.
  EXPECT_EQ(window_->FolderList()->GetCount(), 1u);
}

TEST_F(MainWindowTest, ChoosingAFolderItemSetsTheJobFolder) {
  // The recent folders are kept in one string with a tab between them, so this gives two items and
  // index 1 is "/b/".
  shell::ShellSettings().RecentOutFolders = "/a/\t/b/";
  window_->RefreshOutputFolderList();
  // SetSelection sends no event, so the choice a user would make is completed by hand with the
  // combo box event below.
  window_->FolderList()->SetSelection(1);
  wxCommandEvent event(wxEVT_COMBOBOX, window_->FolderList()->GetId());
  event.SetEventObject(window_->FolderList());
  window_->FolderList()->GetEventHandler()->ProcessEvent(event);
  EXPECT_EQ(shell::ShellJob().OutputFolder, "/b/");
}

// A first start says what to do: the empty field's hint, and the Convert picture's tooltip.
TEST_F(MainWindowTest, TheEmptyFieldHintsAndTheConvertButtonExplains) {
  // The hint is read through its own getter, separate from the field's value, which is checked at
  // the end.
  EXPECT_EQ(window_->InputField()->GetHint().utf8_string(),
            "Drop RAW files or folders here, or pick them with the button");
  ASSERT_NE(window_->ConvertButton()->GetToolTip(), nullptr);
  EXPECT_EQ(window_->ConvertButton()->GetToolTip()->GetTip().utf8_string(),
            "Convert the input to the output folder (F5)");
  // The hint is no text: the field stays empty for the conversion's checks.
  EXPECT_EQ(window_->InputFieldText(), "");
}

// A folder the picker made of a typed name is refused with a message and removed again: an
// input folder must exist, and the output folder is never created.
TEST_F(MainWindowTest, AFolderThePickerMadeOfATypedNameIsRefused) {
  std::vector<std::string> warnings;
  shell::Hooks().warning = [&](const std::string& text) { warnings.push_back(text); };
  // Two levels, neither of which exists yet, so the test can tell which of them gets removed.
  const std::string typed = scratch_ / "card/day";
  shell::Hooks().pickFolder = [&](const std::string&, const std::string&) {
    // As the toolkit's completion does while the picker is open.
    std::filesystem::create_directories(typed);
    // One second ahead, so the folder is clearly newer than the start of the picker however coarse
    // the file system's times are.
    std::filesystem::last_write_time(typed, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(1));
    return std::optional<std::string>(typed);
  };
  window_->RunCommand(shell::kCmdSelectInputFolder);
  EXPECT_TRUE(window_->Queue().empty());
  EXPECT_EQ(window_->InputFieldText(), "");
  // The hook creates the folder again, as the first refusal has removed it. Both commands thus
  // meet the same situation.
  window_->RunCommand(shell::kCmdSelectOutputFolder);
  EXPECT_EQ(window_->FolderListText(), "");
  EXPECT_EQ(shell::ShellSettings().RecentOutFolders, "");
  // One warning from each command; the loop below expects the same text from both.
  ASSERT_EQ(warnings.size(), 2u);
  for (const std::string& w : warnings)
    EXPECT_EQ(w, "The folder " + typed + " does not exist. Please, select an existing folder.");
  // Just the last level is taken away: card was made by the same hook call and must remain.
  EXPECT_FALSE(std::filesystem::exists(typed));
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "card"));
}

}  // namespace
}  // namespace rv::test
