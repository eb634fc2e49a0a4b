// The main window: its menus, toolbar and tool strips, the commands, and file and folder
// selection. What is decided lives in shell/core; this file shows and forwards.
#include "shell/main_window.h"

#include <wx/accel.h>
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <filesystem>

#include "engine/job.h"
#include "formats/format_tables.h"
#include "formats/product.h"
#include "shell/core/conversion_start.h"
#include "shell/core/data_folder.h"
#include "shell/core/picked_folder.h"
#include "shell/core/recent_folders.h"
#include "shell/core/shell_targets.h"
#include "shell/core/theme.h"
#include "shell/core/window_state.h"
#include "shell/dialogs.h"
#include "shell/gtk_calls.h"
#include "shell/picture_source.h"
#include "shell/progress_window.h"
#include "shell/shell_services.h"
#include "shell/shell_style.h"
#include "text/language_table.h"
#include "text/template.h"

#include "shell/preferences/core/preferences_rules.h"
#include "shell/preferences/preferences_dialog.h"

namespace rv::shell {

namespace {

// Set at the start of the constructor and cleared by the destructor only while it still points at
// that window, so the end of an older window leaves a newer one's entry alone.
MainWindow* gMainWindow = nullptr;

wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }
std::string Utf8(const wxString& text) { return text.utf8_string(); }

// Dropped data: only file lists; one file becomes the input file, as if it had been picked,
// several files or folders become the queue.
class MainDropTarget : public wxFileDropTarget {
 public:
  explicit MainDropTarget(MainWindow& window) : window_(window) {}
  // Copy is the only action offered.
  wxDragResult OnEnter(wxCoord, wxCoord, wxDragResult) override { return wxDragCopy; }
  wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override { return wxDragCopy; }
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
    if (files.empty()) return false;
    std::vector<std::string> paths;
    for (const wxString& file : files) paths.push_back(Utf8(file));
    // A single folder goes to the queue as several files do; what reaches AddInputFile is one path
    // that is not a directory.
    if (paths.size() > 1 || wxDirExists(files[0])) return window_.TakeInputPaths(paths);
    AddInputFile(paths[0]);
    return true;
  }

 private:
  MainWindow& window_;
};

// The command table: command number -> action.
struct CommandRow {
  int command;
  // The lambdas of the table capture nothing and so convert to plain function pointers; the window
  // they act on arrives as the argument.
  void (*run)(MainWindow&);
};

// Commands 8 and 17: the preferences dialog on a page; afterwards the window takes over
// what it changed (pictures, the selected output format, the folder history's length).
void OpenPreferences(MainWindow& window, int tab) {
  // The dialog gets formatIndex by address, preset to the list's selection, and what stands there
  // afterwards is applied below. A false return leaves before any refresh.
  gWindow.PreferencesTab = static_cast<int8_t>(tab);
  int formatIndex = window.FormatList()->GetSelection();
  if (!ShowPreferencesDialog(&window, &formatIndex)) return;
  const InterfaceRebuild rebuild = TakeInterfaceRefresh(gWindow);
  // LoadTheme comes before the builders because they fetch their pictures anew. A new toolbar may
  // have another height, hence the layout call; the other branch needs none, as RebuildPictures
  // ends with one.
  if (rebuild == InterfaceRebuild::ToolBar) {
    LoadTheme(false, false, true);
    window.BuildToolBar();
    window.LayoutMainWindow();
  } else if (rebuild == InterfaceRebuild::Everything) {
    LoadTheme(true, true, true);
    window.RebuildPictures();
  }
  // SetSelection sends no selection event, so OnFormatList does not run and the setting has to be
  // stored here. An index of -1 or one past the end changes nothing.
  if (formatIndex >= 0 && static_cast<unsigned>(formatIndex) < window.FormatList()->GetCount()) {
    window.FormatList()->SetSelection(formatIndex);
    const std::string ext = OutputExtensionOfData(window.SelectedFormatData());
    if (!ext.empty()) gSettings.OutputFormat = ext;
  }
  if (HistoryNeedsRebuild(window.FolderList()->GetCount(), gSettings)) window.RefreshOutputFolderList();
  window.RecountQueue();
}

const CommandRow kCommands[] = {
    {kCmdNew, [](MainWindow& w) { w.NewJob(); }},
    {kCmdExit, [](MainWindow& w) { w.Close(); }},
    {kCmdSelectInputFile, [](MainWindow& w) { w.SelectInputFile(); }},
    {kCmdSelectInputFolder, [](MainWindow& w) { w.SelectInputFolder(); }},
    {kCmdSelectOutputFolder, [](MainWindow& w) { w.SelectOutputFolder(); }},
    {kCmdOutputFormatOptions, [](MainWindow& w) { OpenPreferences(w, 3); }},
    {kCmdConvert, [](MainWindow& w) { w.StartConversion(); }},
    {kCmdCustomConverter, [](MainWindow& w) { ShowConverterFinder(&w); }},
    {kCmdPreferences, [](MainWindow& w) { OpenPreferences(w, 0); }},
    {kCmdManual, [](MainWindow&) { OpenWithShell(ManualPath()); }},
    {kCmdSendFeedback, [](MainWindow&) { OpenWithShell(FeedbackTarget()); }},
    {kCmdVisitHomepage, [](MainWindow&) { OpenWithShell(HomepageTarget()); }},
    {kCmdCheckForNewVersion, [](MainWindow& w) { CheckForUpdate(&w, false); }},
    {kCmdAbout, [](MainWindow& w) { ShowAboutDialog(&w); }},
};

// A nonzero key is used as it stands. Otherwise functionKey counts from 1: 5 gives WXK_F1 + 5 - 1,
// which is WXK_F5.
int KeyCodeOf(const ShortcutRow& row) {
  if (row.key) return row.key;
  return WXK_F1 + row.functionKey - 1;
}

int FlagsOf(Modifier modifier) {
  switch (modifier) {
    case Modifier::Ctrl: return wxACCEL_CTRL;
    case Modifier::Alt: return wxACCEL_ALT;
    default: return wxACCEL_NORMAL;
  }
}

// A bar's height; before the frame has been shown a bar may not have its final size yet,
// and its best size is what it will get.
int HeightOf(const wxWindow* window) {
  // A missing bar counts as 0, so the sums over toolbar and status bar also hold before the bars
  // are made.
  if (!window) return 0;
  return std::max(window->GetSize().y, window->GetBestSize().y);
}

}  // namespace

MainWindow* TheMainWindow() { return gMainWindow; }

// The steps build on one another: the bars are made and measured first because InitialMainLayout
// is given the settings that hold their heights, and layout_ must be filled before the lists and
// strips, which take their sizes from it. The frame stays hidden; StartMainWindow fills the lists
// and shows it.
MainWindow::MainWindow()
    : wxFrame(nullptr, wxID_ANY, Wx(ProgramTitle()), wxPoint(gSettings.WindowX, gSettings.WindowY), wxDefaultSize,
              wxDEFAULT_FRAME_STYLE) {
  gMainWindow = this;
  UseShellStyle(this);
  Settings& s = gSettings;
  // File dropping (copy only, the file drop target's default).
  dropTarget_ = new MainDropTarget(*this);
  SetDropTarget(dropTarget_);
  // Menus and toolbar.
  BuildMenus();
  BuildToolBar();
  // The status bar, one field over the whole width.
  CreateStatusBar(1);
  const int widths[1] = {-1};
  GetStatusBar()->SetStatusWidths(1, widths);
  // The tools and menu items carry no help text of their own: the frame would write that
  // empty text over the status while the pointer rests on them.
  SetStatusBarPane(-1);
  SetStatusText(wxString());
  MeasureBars();
  // MainPanel and its controls; the layout fields first.
  s.TopOffset = 0;
  s.PanelRowHeight = 30;
  layout_ = InitialMainLayout(s.WindowWidth, s.WindowHeight, s);
  panel_ = new wxPanel(this, ControlId(kMainPanel), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
  labels_[0] = new wxStaticText(panel_, ControlId(kInputLabel), Wx(GetText("General", "Input File")));
  inputField_ = new wxTextCtrl(panel_, ControlId(kInputFileField), wxString());
  labels_[1] = new wxStaticText(panel_, ControlId(kFolderLabel), Wx(GetText("General", "Output Folder")));
  // Made at their layout size: a picture list made at the default size asks the toolkit for a
  // text-only list's best size, which newer toolkit releases answer with a critical warning.
  folderList_ = new wxBitmapComboBox(panel_, ControlId(kOutputFolderList), wxString(), wxDefaultPosition,
                                     FromDIP(wxSize(layout_.folderList.w, layout_.folderList.h)), 0, nullptr,
                                     wxCB_READONLY);
  labels_[2] = new wxStaticText(panel_, ControlId(kFormatLabel), Wx(GetText("General", "Output Format")));
  formatList_ = new wxBitmapComboBox(panel_, ControlId(kOutputFormatList), wxString(), wxDefaultPosition,
                                     FromDIP(wxSize(layout_.formatList.w, layout_.formatList.h)), 0, nullptr,
                                     wxCB_READONLY);
  BuildToolStrips();
  convertButton_ = new wxBitmapButton(panel_, ControlId(kConvertButton), ButtonBitmap("Convert"));
  // For a first start: what the empty field takes, and what the picture-only button does.
  inputField_->SetHint(Wx(GetText("General", "Input hint")));
  convertButton_->SetToolTip(Wx(GetText("General", "Convert tip")));
  // Control 11 below the panel.
  notice_ = new wxStaticText(this, ControlId(kNoticeText), Wx(LegalNotice()));
  ApplyLayout();
  // OnSize is not bound until StartMainWindow, so this resize does not run LayoutMainWindow; the
  // controls keep what ApplyLayout gave them.
  SetLogicalClientSize(s.WindowWidth, s.WindowHeight);
  ApplySizeBounds();
  // Keyboard shortcuts.
  std::vector<wxAcceleratorEntry> entries;
  // An accelerator arrives as a menu event with the id given here, so shortcuts take the same way
  // through OnMenu as menu items and tools.
  for (const ShortcutRow& row : MainShortcutRows())
    entries.emplace_back(FlagsOf(row.modifier), KeyCodeOf(row), CommandId(row.command));
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));

  Bind(wxEVT_CLOSE_WINDOW, &MainWindow::OnClose, this);
  Bind(wxEVT_MENU, &MainWindow::OnMenu, this, CommandId(0), CommandId(99));
  convertButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StartConversion(); });
  folderList_->Bind(wxEVT_COMBOBOX, &MainWindow::OnFolderList, this);
  folderList_->Bind(wxEVT_TEXT, &MainWindow::OnFolderList, this);
  formatList_->Bind(wxEVT_COMBOBOX, &MainWindow::OnFormatList, this);
  // A path typed into the field replaces the queue.
  inputField_->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    // ShowInputFile and NewJob fill the field with ChangeValue, which sends no text event, so they
    // do not come through here and clear the queue themselves.
    ClearQueue();
    event.Skip();
  });
}

MainWindow::~MainWindow() {
  ClearQueue();
  if (gMainWindow == this) gMainWindow = nullptr;
  // The hook holds a lambda with this window's pointer; left in place, it would call into a
  // destroyed window.
  InputFileShownHook() = nullptr;
}

void MainWindow::MeasureBars() {
  Settings& s = gSettings;
  s.MenuBarHeight = HeightOf(GetMenuBar());
  s.ToolBarHeight = HeightOf(GetToolBar());
  s.StatusBarHeight = HeightOf(GetStatusBar());
}

// The rows form one flat list. A non-empty titleKey opens a new menu and the same row goes on as
// its first entry; a null itemKey makes a separator; rows before the first title are passed over.
// titleKey itself must not be null, since its first character is read.
void MainWindow::BuildMenus() {
  auto* bar = new wxMenuBar;
  wxMenu* menu = nullptr;
  for (const MenuItemRow& row : MainMenuRows()) {
    if (*row.titleKey) {
      menu = new wxMenu;
      bar->Append(menu, Wx(GetText("Menu", row.titleKey)));
    }
    if (!menu) continue;
    if (!row.itemKey) {
      menu->AppendSeparator();
      continue;
    }
    auto* item = new wxMenuItem(menu, CommandId(row.command), Wx(MenuItemText(row)));
    item->SetBitmap(MenuBitmap(row.picture));
    menu->Append(item);
    // Called after Append, because the item has no native widget to return before it belongs to a
    // menu.
    AlwaysShowMenuPicture(item->GetMenuItem());
  }
  // SetMenuBar detaches the old bar without deleting it, so it is deleted here after the exchange.
  // On the first call old is null and the delete does nothing.
  wxMenuBar* old = GetMenuBar();
  SetMenuBar(bar);
  delete old;
  gSettings.MenuBarHeight = HeightOf(bar);
}

void MainWindow::BuildToolBar() {
  // A frame holds one toolbar and CreateToolBar refuses to make a second, so the old one is
  // detached and destroyed first.
  if (wxToolBar* old = GetToolBar()) {
    SetToolBar(nullptr);
    old->Destroy();
  }
  const int pixels = IconPixels(gSettings.UiSize);
  wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, wxID_ANY);
  bar->SetToolBitmapSize(wxSize(pixels, pixels));
  for (const ToolRow& row : MainToolRows()) {
    if (row.command < 0) {
      bar->AddSeparator();
      continue;
    }
    const wxString tip = Wx(GetText("Menu", row.tooltipKey));
    bar->AddTool(CommandId(row.command), wxString(), ToolBarBitmap(row.picture, pixels), tip);
  }
  bar->Realize();
  gSettings.ToolBarHeight = HeightOf(bar);
}

// Serves the first build and later rebuilds: a button already there is destroyed and its successor
// put at the place layout_ gives. Ids count from 1, so row 0 gets StripId(1). The row count must
// not exceed the three places of strips_.
void MainWindow::BuildToolStrips() {
  const auto& rows = ToolStripRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    Rect place = layout_.strips[i];
    if (strips_[i]) {
      strips_[i]->Destroy();
      strips_[i] = nullptr;
    }
    auto* strip = new wxBitmapButton(panel_, StripId(static_cast<int>(i) + 1), MenuBitmap(rows[i].picture),
                                     wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
    strip->SetToolTip(Wx(GetText("Menu", rows[i].tooltipKey)));
    UseStripStyle(strip);
    strip->Bind(wxEVT_BUTTON, &MainWindow::OnStrip, this);
    strips_[i] = strip;
    Place(strip, place, true);
  }
}

void MainWindow::RebuildPictures() {
  BuildMenus();
  BuildToolBar();
  BuildToolStrips();
  convertButton_->SetBitmap(ButtonBitmap("Convert"));
  // The items stay and get a new picture, so the selections survive. The blank first item of an
  // empty folder history has no picture and gets none here.
  const wxBitmap favourite = MenuBitmap("FavFolder");
  for (unsigned i = 0; i < folderList_->GetCount(); ++i)
    if (!folderList_->GetString(i).empty()) folderList_->SetItemBitmap(i, favourite);
  const wxBitmap format = MenuBitmap("New");
  for (unsigned i = 0; i < formatList_->GetCount(); ++i) formatList_->SetItemBitmap(i, format);
  MeasureBars();
  ApplySizeBounds();
  LayoutMainWindow();
}

void MainWindow::ApplySizeBounds() {
  // Minimum 510 x 260, no maximum width, maximum height 260, all of the logical client area,
  // which the bars are part of.
  const int extra = HeightOf(GetToolBar()) + HeightOf(GetStatusBar());
  // The toolkit's client area leaves out the two bars, so their height comes off. With bars of 40
  // and 22 pixels at a scale of 1, 260 becomes 260 - 62 = 198 for the minimum and the maximum
  // alike, which leaves the width as the free dimension.
  SetMinClientSize(wxSize(FromDIP(kMinClientWidth), FromDIP(kMinClientHeight) - extra));
  SetMaxClientSize(wxSize(-1, FromDIP(kMaxClientHeight) - extra));
}

void MainWindow::Place(wxWindow* control, const Rect& r, bool inPanel) {
  if (!control) return;
  const int y = inPanel ? r.y : r.y - HeightOf(GetToolBar());
  control->SetSize(FromDIP(r.x), FromDIP(y), FromDIP(r.w), FromDIP(r.h));
}

void MainWindow::ApplyLayout() {
  // The argument false marks children of the frame, whose y counts from the toolbar's top; the
  // others sit in panel_ and are placed from its corner.
  Place(panel_, layout_.panel, false);
  Place(labels_[0], layout_.inputLabel, true);
  Place(inputField_, layout_.inputField, true);
  Place(labels_[1], layout_.folderLabel, true);
  Place(folderList_, layout_.folderList, true);
  Place(labels_[2], layout_.formatLabel, true);
  Place(formatList_, layout_.formatList, true);
  for (size_t i = 0; i < strips_.size(); ++i) Place(strips_[i], layout_.strips[i], true);
  Place(convertButton_, layout_.convertButton, true);
  Place(notice_, layout_.notice, false);
}

wxSize MainWindow::LogicalClientSize() const {
  // The inverse of SetLogicalClientSize: a client height of 198 with bars of 40 and 22 gives back
  // 260 at a scale of 1.
  const wxSize client = ToDIP(GetClientSize());
  return {client.x, client.y + ToDIP(HeightOf(GetToolBar()) + HeightOf(GetStatusBar()))};
}

void MainWindow::SetLogicalClientSize(int width, int height) {
  SetClientSize(FromDIP(width), FromDIP(height) - HeightOf(GetToolBar()) - HeightOf(GetStatusBar()));
}

Rect MainWindow::LogicalRect(const wxWindow* control) const {
  if (!control) return {};
  const wxPoint pos = control->GetPosition();
  const wxSize size = control->GetSize();
  int y = pos.y;
  if (control->GetParent() != panel_) y += HeightOf(GetToolBar());
  return {ToDIP(pos.x), ToDIP(y), ToDIP(size.x), ToDIP(size.y)};
}

wxStaticText* MainWindow::Label(int number) const {
  switch (number) {
    case kInputLabel: return labels_[0];
    case kFolderLabel: return labels_[1];
    case kFormatLabel: return labels_[2];
    case kNoticeText: return notice_;
    default: return nullptr;
  }
}

// Runs after the constructor and before RunMainLoop. OnSize is bound before Maximize so that the
// new size is laid out, and NewJob runs before Show so that the window appears with its fields
// already reset.
void MainWindow::StartMainWindow() {
  Settings& s = gSettings;
  // The format tables.
  FillInputFormatTable();
  FillOutputFormatTable();
  // The resize event runs LayoutMainWindow.
  Bind(wxEVT_SIZE, &MainWindow::OnSize, this);
  InputFileShownHook() = [this](const std::string& path) { ShowInputFile(path); };
  PreferencesLinks& links = PreferencesDialogLinks();
  links.themes = [] { return InstalledThemeNames(); };
  links.formatIcon = [] { return MenuBitmap("New"); };
  // Maximised while still hidden.
  if (s.IsMaximized != 0) Maximize(true);
  // An empty first item when there is no recent folder.
  if (s.RecentOutFolders.empty()) folderList_->Insert(wxString(), wxNullBitmap, 0);
  // The output formats.
  formatList_->Clear();
  // formatData_ runs parallel to the list: entry i belongs to item i. SelectedFormatData indexes
  // by that, so both are emptied and filled together.
  formatData_.clear();
  const FormatListContent formats = OutputFormatListContent(s);
  const wxBitmap formatIcon = MenuBitmap("New");
  for (const FormatItem& item : formats.items) {
    formatList_->Append(Wx(item.text), formatIcon);
    formatData_.push_back(item.data);
  }
  if (!formats.items.empty()) formatList_->SetSelection(formats.selected);
  // A fresh job, then the window appears.
  NewJob();
  Show(true);
  MeasureBars();
  PostLayout();
  // The scheduled update check, not in the screenshot mode.
  if (gJob.LogMode != "T") ScheduledUpdateCheck(this);
}

// This just queues a size event; the layout happens when the loop delivers it to OnSize, after the
// caller has gone on.
void MainWindow::PostLayout() { PostSizeEvent(); }

void MainWindow::RunMainLoop() {
  quit_ = false;
  wxGUIEventLoop loop;
  // loop_ lets OnClose reach this local loop; it is set back to nullptr below because the object
  // ends with the function. If Run returns while quit_ is false, the loop is started again.
  loop_ = &loop;
  while (!quit_) {
    loop.Run();  // returns when OnClose asks it to
  }
  loop_ = nullptr;
}

void MainWindow::OnClose(wxCloseEvent& event) {
  // The close box, Exit and Alt+X set the quit flag; the window itself lives on until the
  // program entry has recorded its geometry.
  quit_ = true;
  if (loop_ && loop_->IsRunning()) loop_->Exit(0);
  // The frame is not destroyed here, so a close that can be refused is vetoed and Close() reports
  // false to its caller.
  if (event.CanVeto()) event.Veto();
}

void MainWindow::RecordGeometry(Settings& s) const {
  const wxSize client = LogicalClientSize();
  const wxPoint pos = GetPosition();
  // Without shell:: the name would find this member and not the free function. The size goes in as
  // logical units, the ones SetLogicalClientSize takes.
  shell::RecordGeometry(s, {IsMaximized(), IsIconized(), client.x, client.y, pos.x, pos.y});
}

void MainWindow::OnSize(wxSizeEvent& event) {
  LayoutMainWindow();
  event.Skip();
}

void MainWindow::LayoutMainWindow() {
  MeasureBars();  // GTK gives the bars their final heights only once the frame is shown
  const wxSize client = LogicalClientSize();
  // layout_ is both input and result, so a pass starts from the one before; the first comes from
  // InitialMainLayout.
  layout_ = shell::LayoutMainWindow(layout_, client.x, client.y, gSettings);
  ApplyLayout();
  Refresh();
}

void MainWindow::OnMenu(wxCommandEvent& event) { RunCommand(CommandOfId(event.GetId())); }

void MainWindow::OnStrip(wxCommandEvent& event) {
  // Turns the id back into the strip number: 2 runs the command of rows[1]. Numbers outside the
  // table are ignored.
  const int strip = event.GetId() - kStripIdBase;
  const auto& rows = ToolStripRows();
  if (strip >= 1 && strip <= static_cast<int>(rows.size())) RunCommand(rows[static_cast<size_t>(strip - 1)].command);
}

void MainWindow::RunCommand(int command) {
  for (const CommandRow& row : kCommands)
    if (row.command == command) return row.run(*this);
}

// With nothing selected FolderListText is empty, and so the job's folder becomes empty too.
void MainWindow::OnFolderList(wxCommandEvent&) { gJob.OutputFolder = FolderListText(); }

void MainWindow::OnFormatList(wxCommandEvent&) {
  const std::string ext = OutputExtensionOfData(SelectedFormatData());
  if (!ext.empty()) gSettings.OutputFormat = ext;
}

std::string MainWindow::InputFieldText() const { return Utf8(inputField_->GetValue()); }

std::string MainWindow::FolderListText() const {
  const int selection = folderList_->GetSelection();
  if (selection == wxNOT_FOUND) return {};
  return Utf8(folderList_->GetString(static_cast<unsigned>(selection)));
}

int MainWindow::SelectedFormatData() const {
  const int selection = formatList_->GetSelection();
  if (selection < 0 || static_cast<size_t>(selection) >= formatData_.size()) return -1;
  return formatData_[static_cast<size_t>(selection)];
}

void MainWindow::SetStatus(const std::string& text) { SetStatusText(Wx(text)); }

// The refresh may select a folder, so the selection is removed after it. ChangeValue sends no text
// event, which is why ClearQueue is called outright.
void MainWindow::NewJob() {
  ClearQueue();
  RefreshOutputFolderList();
  ResetConversionJob();
  ResetWindowState();
  inputField_->ChangeValue(wxString());
  folderList_->SetSelection(wxNOT_FOUND);
  SetStatus(GetText("General", "Ready"));
  inputField_->SetFocus();
}

void MainWindow::RefreshOutputFolderList() {
  const auto content = OutputFolderListContent(gSettings, gJob.OutputFolder);
  if (!content) return;
  folderList_->Clear();
  const wxBitmap favourite = MenuBitmap("FavFolder");
  for (const std::string& item : content->items) folderList_->Append(Wx(item), favourite);
  if (!content->items.empty()) folderList_->SetSelection(content->selected);
}

// StartMainWindow installs this behind InputFileShownHook. When FollowInputFolder reports true,
// the folder list is rebuilt from the job and the settings it was given.
void MainWindow::ShowInputFile(const std::string& path) {
  ClearQueue();
  inputField_->ChangeValue(Wx(path));
  if (FollowInputFolder(path, FolderListText(), gSettings, gJob)) RefreshOutputFolderList();
}

// Exactly one of three sources runs: the pickFile hook fills picked, the pickFiles hook or the
// dialog fills several. Two or more paths become the queue; a single one moves into picked and
// takes the one-file way; a cancelled dialog leaves both empty and the result is false.
bool MainWindow::SelectInputFile() {
  const std::string filter =
      InputFileFilter(InputExtensions(), InputFormatTable(), GetText("Dialog", "All Supported Files"),
                      GetText("Dialog", "All Files"));
  const std::string title = GetText("Dialog", "Select Input Files");
  std::optional<std::string> picked;
  std::vector<std::string> several;
  if (Hooks().pickFile) {
    picked = Hooks().pickFile(title, gJob.InputFile, filter);
  } else if (Hooks().pickFiles) {
    several = Hooks().pickFiles(title, gJob.InputFile, filter);
  } else {
    const std::string start = gJob.InputFile;
    wxFileDialog dialog(this, Wx(title), Wx(FolderPart(start)), Wx(start.substr(FolderPart(start).size())),
                        Wx(CaseInsensitiveFilter(filter)), wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    dialog.SetFilterIndex(0);
    if (dialog.ShowModal() == wxID_OK) {
      wxArrayString paths;
      dialog.GetPaths(paths);
      for (const wxString& path : paths) several.push_back(Utf8(path));
    }
  }
  if (several.size() > 1) {
    const bool queued = TakeInputPaths(several);
    PostLayout();
    return queued;
  }
  if (several.size() == 1) picked = several.front();
  bool taken = false;
  if (picked) {
    taken = AddInputFile(*picked);
    // Stored even when AddInputFile returned false, so the next picker starts from this file.
    gJob.InputFile = *picked;
  }
  PostLayout();
  return taken;
}

void MainWindow::SelectOutputFolder() {
  const std::string start = OutputPickerStart(FolderListText(), gJob);
  const std::string title = GetText("Dialog", "Select Output Folder");
  std::optional<std::string> picked;
  // Read before the picker opens, so that a folder made during the choice is later than this time;
  // SettlePickedFolder gets it to judge the pick.
  const auto opened = std::filesystem::file_time_type::clock::now();
  if (Hooks().pickFolder) {
    picked = Hooks().pickFolder(title, start);
  } else {
    wxDirDialog dialog(this, Wx(title), Wx(start), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) picked = Utf8(dialog.GetPath());
  }
  // The output folder is never created: one the picker made of a typed name is refused; a
  // path that names no folder is ignored.
  if (picked && !picked->empty() && SettlePickedFolder(*picked, opened) == PickedFolder::Undone) {
    ShowWarning(FillTemplate(GetText("Msg", "Folder not found"), *picked), this);
    picked.reset();
  }
  if (picked && TakePickedOutputFolder(*picked, gSettings, gJob)) RefreshOutputFolderList();
  PostLayout();
}

void MainWindow::StartConversion() {
  if (Queue().IsBatch()) return StartBatchConversion();
  SetStatus(GetText("General", "Preparing"));
  const ConversionStart start =
      PrepareConversion(InputFieldText(), FolderListText(), SelectedFormatData(), gSettings, gJob, gInputFiles);
  // The status is shown before the test, so it also appears when the start is refused; the warning
  // then adds the message, and neither the progress window nor FinishConversion runs.
  SetStatus(start.status.Text());
  if (!start.go) {
    ShowWarning(start.message.Text(), this);
    return;
  }
  if (start.refreshFolderList) RefreshOutputFolderList();
  RunProgressWindow(this);
  FinishConversion(start, gSettings);
}

// Touches the controls alone: ChangeValue and SetSelection send no events, so the job's output
// folder and the queue stay unchanged.
void MainWindow::ShowSampleContent(const std::string& inputPath, const std::string& folderItem) {
  inputField_->ChangeValue(Wx(inputPath));
  folderList_->Clear();
  folderList_->Append(Wx(folderItem), MenuBitmap("FavFolder"));
  folderList_->SetSelection(0);
  formatList_->SetFocus();
  folderList_->SetFocus();
  convertButton_->SetFocus();
}

}  // namespace rv::shell
