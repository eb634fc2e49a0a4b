#pragma once
// The progress window (window 3) and the worker it watches.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace rv::shell {

class ProgressWindow : public wxDialog {
 public:
  // Creates window 3 hidden (title [Dialog] "Convert Progress", 300 x 130 client, centred
  // on parent) with the bar's range 0..n + 1 and the OK button disabled.
  ProgressWindow(wxWindow* parent, int n);
  ~ProgressWindow() override;

  // Starts the worker and runs the window modally until the user closes it.
  void Run();

  // State for tests and callers.
  bool WorkerRunning() const { return worker_.joinable(); }
  bool Finished() const { return finished_; }
  bool Cancelled() const { return cancelled_; }
  std::string FileLine() const;
  // The failed file's reason under the bar, "" when it is hidden.
  std::string FailureLine() const;
  int BarValue() const { return bar_->GetValue(); }
  int BarRange() const { return bar_->GetRange(); }
  bool OkEnabled() const { return ok_->IsEnabled(); }
  // The file line as the polls set it, shortened in the middle to its width in pixels.
  void ShowFileLine(const std::string& file);
  int FileLineWidth() const;
  wxStaticText* FileLineControl() const { return file_; }
  // Every title the window has shown, in order.
  const std::vector<std::string>& TitlesShown() const { return titles_; }
  // A click on button 351 / a close request, as the user would make them.
  void PressOk();
  void RequestClose();

 private:
  void OnTimer(wxTimerEvent& event);
  void OnClose(wxCloseEvent& event);
  void Poll();
  void WorkerEnded();

  wxStaticText* file_ = nullptr;  // 348
  wxGauge* bar_ = nullptr;        // 350
  wxButton* ok_ = nullptr;        // 351
  wxStaticText* failure_ = nullptr;
  std::string failureText_;
  wxTimer timer_;
  std::thread worker_;
  std::atomic<bool> workerDone_{false};
  int n_ = 0;
  int lastIndex_ = 0;
  int lastRead_ = 0;
  bool cancelled_ = false;
  bool finished_ = false;
  bool asking_ = false;
  bool shownReported_ = false;
  std::vector<std::string> titles_;
};

// RunProgressWindow: N from the input file list; returns once window 3 has been closed.
void RunProgressWindow(wxWindow* mainWindow);

// The progress window while it is open, else nullptr.
ProgressWindow* ActiveProgressWindow();

// Test seams: called at the first poll of the shown window 3 (before the worker's state is
// read) and when the worker's end has been reported (button enabled). Empty in a normal run.
struct ProgressHooks {
  std::function<void(ProgressWindow&)> shown;
  std::function<void(ProgressWindow&)> finished;
};
ProgressHooks& ProgressWindowHooks();

}  // namespace rv::shell
