#pragma once
// The progress window of a batch: the files as they finish, the stop question, the counts,
// and at the end the list of the files that failed.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/batch_conversion.h"

namespace rv::shell {

class BatchProgressWindow : public wxDialog {
 public:
  // Hidden, centred on parent; title [Dialog] "Convert Progress", OK disabled.
  BatchProgressWindow(wxWindow* parent, const Settings& s, const ConversionJob& job, std::vector<std::string> inputs);
  ~BatchProgressWindow() override;

  // Starts the batch and runs the window modally until the user closes it.
  void Run();

  // State for tests and callers.
  bool Finished() const { return finished_; }
  bool Stopped() const { return stopped_; }
  const BatchTally& Tally() const { return tally_; }
  std::string FileLine() const;
  std::string CountsLine() const;
  int BarValue() const { return bar_->GetValue(); }
  int BarRange() const { return bar_->GetRange(); }
  bool OkEnabled() const { return ok_->IsEnabled(); }
  bool FailedButtonShown() const { return failedButton_->IsShown(); }
  const std::vector<std::string>& TitlesShown() const { return titles_; }
  // As the user would: button 351, the close box, "Show Failed Files".
  void PressOk();
  void RequestClose();
  void PressShowFailed();

 private:
  void OnClose(wxCloseEvent& event);
  void OnNews();
  void ShowProgress();
  void ShowEnd();
  void ShowFileLine(const std::string& file);

  wxStaticText* file_ = nullptr;    // 348
  wxGauge* bar_ = nullptr;          // 350
  wxStaticText* counts_ = nullptr;
  wxButton* ok_ = nullptr;          // 351
  wxButton* failedButton_ = nullptr;
  wxTimer throttle_;
  std::unique_ptr<BatchConversion> batch_;
  std::atomic<bool> posted_{false};
  std::chrono::steady_clock::time_point lastShown_{};
  BatchTally tally_;
  bool totalKnown_ = false;
  std::size_t shownFinished_ = 0;
  bool stopped_ = false;
  bool finished_ = false;
  bool asking_ = false;
  std::vector<std::string> titles_;
};

// The batch of inputs in a progress window; returns once it has been closed.
void RunBatchProgressWindow(wxWindow* mainWindow, const std::vector<std::string>& inputs);

// The batch progress window while it is open, else nullptr.
BatchProgressWindow* ActiveBatchProgressWindow();

// Test seams, empty in a normal run: shown (the window is up, before the batch starts),
// progress (after the window has taken in finished files), finished (the end is shown),
// failedList (replaces the list window; gets its text).
struct BatchProgressHooks {
  std::function<void(BatchProgressWindow&)> shown;
  std::function<void(BatchProgressWindow&)> progress;
  std::function<void(BatchProgressWindow&)> finished;
  std::function<void(const std::string&)> failedList;
};
BatchProgressHooks& BatchProgressWindowHooks();

}  // namespace rv::shell
