#pragma once
// The main window (window 0).
//
// Toolkit mapping: a wxFrame whose menu bar, toolbar and status bar the frame manages;
// MainPanel (control 0) is a wxPanel holding controls 1 to 8 at absolute positions; the three
// one-button tool strips are flat wxBitmapButtons with tooltips placed like controls;
// OutputFolderList and OutputFormatList are read-only wxBitmapComboBoxes; ConvertButton is
// a wxBitmapButton. The program's numbers become toolkit identifiers through the bases of
// shell/core/window_layout.h (command n -> CommandId(n), control c -> ControlId(c), strip k
// -> StripId(k)).
//
// Geometry: the layout works in logical 96-DPI units (scaled with FromDIP) and its client
// area is everything below the menu bar, the toolbar and the status bar included, so that
// the stored window size does not depend on how tall the toolkit draws its bars. wxWidgets'
// client area excludes the toolbar and the status bar, so logical client y = toolkit client
// y + toolbar height, and the logical client height = toolkit client height + toolbar
// height + status bar height. LogicalClientSize / SetLogicalClientSize / LogicalRect
// convert.
#include <wx/bmpcbox.h>
#include <wx/bmpbuttn.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "shell/core/input_queue.h"
#include "shell/core/window_layout.h"

class wxFileDropTarget;

namespace rv::shell {

class MainWindow : public wxFrame {
 public:
  // CreateMainWindow: window 0, hidden, at WindowX/WindowY with client size
  // WindowWidth x WindowHeight, with menus, toolbar, status bar, controls and shortcuts;
  // writes the layout fields of gSettings.
  MainWindow();
  ~MainWindow() override;

  // StartMainWindow: tables, lists, the first job; shows the window, lays it out once and
  // runs the scheduled update check unless LogMode is "T".
  void StartMainWindow();
  // RunMainLoop: dispatches events until the quit flag is set (close box, Exit, Alt+X).
  void RunMainLoop();
  bool QuitRequested() const { return quit_; }

  // When the loop has ended: the geometry into s (maximised: IsMaximized = 1 only;
  // minimised: nothing; else IsMaximized = 0 and the logical client size and the frame's
  // position).
  void RecordGeometry(Settings& s) const;

  // Runs a command by its number (the Command values of shell/core/window_layout.h).
  void RunCommand(int command);
  void LayoutMainWindow();
  void NewJob();
  void ShowInputFile(const std::string& path);
  bool SelectInputFile();
  void SelectOutputFolder();
  void RefreshOutputFolderList();
  void StartConversion();
  void SetStatus(const std::string& text);

  // Builders of the command surfaces (also for the preferences dialog after a theme or
  // size change).
  void BuildMenus();
  void BuildToolBar();
  void BuildToolStrips();
  // After the pictures changed: rebuild menus, toolbar, strips and the lists' pictures,
  // then lay out anew.
  void RebuildPictures();

  // Texts and state of the controls.
  std::string InputFieldText() const;
  std::string FolderListText() const;
  int SelectedFormatData() const;

  // Several inputs (shell/main_window_queue.cpp). Dropped or picked paths: several, or a
  // folder, become the queue the field shows in words; one file goes the one-file way.
  // False when nothing could be taken.
  bool TakeInputPaths(const std::vector<std::string>& paths);
  // Files a later start handed over: added to what the field holds (nothing is lost) once no
  // dialog or conversion holds the window, which then comes to the front; queued() runs then.
  void TakeHandedOverPaths(std::vector<std::string> paths, std::function<void()> queued);
  bool SelectInputFolder();
  const InputQueue& Queue() const;
  // The files the queue holds once its folders have been listed.
  std::optional<std::size_t> QueueFileCount() const;
  // Lists the queue's folders again (after the preferences changed the recursion).
  void RecountQueue();
  void ClearQueue();

  // Screenshot mode: show a sample input path and a single folder item.
  void ShowSampleContent(const std::string& inputPath, const std::string& folderItem);

  // Geometry in logical units.
  wxSize LogicalClientSize() const;
  void SetLogicalClientSize(int width, int height);
  // The rectangle of a control: panel children relative to MainPanel, MainPanel and
  // control 11 relative to the logical client area.
  Rect LogicalRect(const wxWindow* control) const;
  const MainLayout& CurrentLayout() const { return layout_; }

  // Controls (by control number).
  wxPanel* Panel() const { return panel_; }
  wxStaticText* Label(int number) const;
  wxTextCtrl* InputField() const { return inputField_; }
  wxBitmapComboBox* FolderList() const { return folderList_; }
  wxBitmapComboBox* FormatList() const { return formatList_; }
  wxBitmapButton* ConvertButton() const { return convertButton_; }
  wxBitmapButton* Strip(int number) const { return strips_[static_cast<size_t>(number - 1)]; }
  wxStaticText* Notice() const { return notice_; }
  wxFileDropTarget* FileDropTarget() const { return dropTarget_; }

 private:
  void OnClose(wxCloseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMenu(wxCommandEvent& event);
  void OnStrip(wxCommandEvent& event);
  void OnFolderList(wxCommandEvent& event);
  void OnFormatList(wxCommandEvent& event);
  void PostLayout();
  void ApplyLayout();
  void MeasureBars();
  // The frame's size bounds for the bars' current heights.
  void ApplySizeBounds();
  void Place(wxWindow* control, const Rect& r, bool inPanel);
  void ShowQueue();
  void StartBatchConversion();
  void ApplyHandedOver();

  wxPanel* panel_ = nullptr;
  std::array<wxStaticText*, 3> labels_{};  // controls 1, 4, 6
  wxTextCtrl* inputField_ = nullptr;
  wxBitmapComboBox* folderList_ = nullptr;
  wxBitmapComboBox* formatList_ = nullptr;
  std::vector<int> formatData_;
  wxBitmapButton* convertButton_ = nullptr;
  std::array<wxBitmapButton*, 3> strips_{};
  wxStaticText* notice_ = nullptr;
  wxFileDropTarget* dropTarget_ = nullptr;  // owned by the frame
  MainLayout layout_;
  wxEventLoopBase* loop_ = nullptr;
  bool quit_ = false;
  struct QueueState;
  QueueState& QueueData() const;
  mutable std::shared_ptr<QueueState> queue_;
  struct HandedOver {
    std::vector<std::string> paths;
    std::function<void()> queued;
  };
  std::vector<HandedOver> handedOver_;
  std::unique_ptr<wxTimer> handOverRetry_;
};

// The main window while one exists, else nullptr.
MainWindow* TheMainWindow();

}  // namespace rv::shell
