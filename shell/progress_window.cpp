// The progress window and the conversion worker it watches.
#include "shell/progress_window.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <mutex>

#include "engine/job.h"
#include "engine/worker.h"
#include "engine/worker_gate.h"
#include "shell/core/conversion_start.h"
#include "shell/core/window_layout.h"
#include "shell/shell_services.h"
#include "shell/shell_style.h"
#include "text/language_table.h"

namespace rv::shell {

namespace {

ProgressWindow* gActive = nullptr;

wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }

constexpr int kPollMilliseconds = 15;

}  // namespace

ProgressHooks& ProgressWindowHooks() {
  static ProgressHooks hooks;
  return hooks;
}

ProgressWindow* ActiveProgressWindow() { return gActive; }

ProgressWindow::ProgressWindow(wxWindow* parent, int n)
    : wxDialog(parent, wxID_ANY, Wx(GetText("Dialog", "Convert Progress")), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      timer_(this),
      n_(n) {
  UseShellStyle(this);
  SetClientSize(FromDIP(wxSize(300, 130)));
  file_ = new wxStaticText(this, ControlId(kProgressFileText), wxString(), FromDIP(wxPoint(10, 13)),
                           FromDIP(wxSize(280, 20)), wxST_NO_AUTORESIZE);
  bar_ = new wxGauge(this, ControlId(kProgressBar), n + 1, FromDIP(wxPoint(10, 50)), FromDIP(wxSize(280, 20)),
                     wxGA_HORIZONTAL | wxGA_SMOOTH);
  bar_->SetValue(0);
  ok_ = new wxButton(this, ControlId(kProgressOkButton), Wx(GetText("Dialog", "OK")), FromDIP(wxPoint(110, 95)),
                     FromDIP(wxSize(80, 25)));
  UseCompactButton(ok_);
  ok_->SetDefault();
  ok_->Disable();
  // Shown under the bar when the file fails; the window grows for it then.
  failure_ = new wxStaticText(this, wxID_ANY, wxString(), FromDIP(wxPoint(10, 78)), FromDIP(wxSize(280, 34)),
                              wxST_NO_AUTORESIZE);
  failure_->Hide();
  // Escape is the close request: the stop question while running, closing once finished.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) RequestClose();
    else event.Skip();
  });
  CentreOnParent();
  Bind(wxEVT_TIMER, &ProgressWindow::OnTimer, this);
  Bind(wxEVT_CLOSE_WINDOW, &ProgressWindow::OnClose, this);
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
  gActive = this;
}

ProgressWindow::~ProgressWindow() {
  timer_.Stop();
  if (worker_.joinable()) {
    // Only reached when the window goes away abnormally: stop after the current file.
    {
      std::lock_guard<std::mutex> lock(gWorkerMutex);
      gProgress.KeepRunning = 0;
    }
    SetHold(false);
    worker_.join();
  }
  if (gActive == this) gActive = nullptr;
}

void ProgressWindow::ShowFileLine(const std::string& file) {
  // Measured in the line's own font, so that the shortened path fits on its one line.
  const auto measure = [this](const std::string& text) { return file_->GetTextExtent(Wx(text)).x; };
  file_->SetLabelText(Wx(ProgressFileLine(file, FileLineWidth(), measure)));
}

int ProgressWindow::FileLineWidth() const { return file_->GetClientSize().x; }

std::string ProgressWindow::FileLine() const { return file_->GetLabelText().utf8_string(); }

std::string ProgressWindow::FailureLine() const { return failureText_; }

void ProgressWindow::Run() {
  // The progress record, then the worker. The hold gate is passed at once unless the
  // stop question is open.
  {
    std::lock_guard<std::mutex> lock(gWorkerMutex);
    gProgress.CurrentIndex = 0;
    gProgress.CurrentFile.clear();
    gProgress.LastDuration = 0;
    gProgress.ConvertedCount = 0;
    gProgress.FailedFile.clear();
    gProgress.FailureReason.clear();
    gProgress.KeepRunning = 1;
  }
  workerDone_ = false;
  worker_ = std::thread([this] {
    HoldAtFileBoundary();
    ConversionWorker();
    workerDone_ = true;
    wxWakeUpIdle();
  });
  timer_.Start(kPollMilliseconds);
  // Shown modally, with the main window disabled until it closes.
  wxWindow* owner = GetParent();
  if (owner) owner->Disable();
  ShowModal();
  timer_.Stop();
  if (owner) owner->Enable();
}

void ProgressWindow::OnTimer(wxTimerEvent&) {
  if (!shownReported_) {
    shownReported_ = true;
    if (ProgressWindowHooks().shown) ProgressWindowHooks().shown(*this);
  }
  Poll();
}

void ProgressWindow::Poll() {
  if (asking_ || !worker_.joinable()) return;
  if (workerDone_) {
    worker_.join();
    WorkerEnded();
    return;
  }
  int index = 0;
  std::string file;
  {
    std::lock_guard<std::mutex> lock(gWorkerMutex);
    index = gProgress.CurrentIndex;
    file = gProgress.CurrentFile;
  }
  lastRead_ = index;
  if (index <= lastIndex_) return;
  lastIndex_ = index;
  titles_.push_back(ProgressTitle(index, n_));
  SetTitle(Wx(titles_.back()));
  ShowFileLine(file);
  bar_->SetValue(std::min(index, n_ + 1));
}

void ProgressWindow::WorkerEnded() {
  int converted = 0;
  std::string failedFile, reason;
  {
    std::lock_guard<std::mutex> lock(gWorkerMutex);
    converted = gProgress.ConvertedCount;
    lastRead_ = gProgress.CurrentIndex;  // the last index the worker reported
    failedFile = gProgress.FailedFile;
    reason = gProgress.FailureReason;
  }
  const ProgressEnd end = ProgressEndTexts(cancelled_, lastRead_, converted, n_, failedFile, reason);
  SetStatusText(end.status);
  titles_.push_back(end.title);
  SetTitle(Wx(end.title));
  file_->SetLabelText(Wx(end.line));
  if (!end.failure.empty()) {
    // Two lines of reason between the bar and the button.
    SetClientSize(FromDIP(wxSize(300, 150)));
    ok_->SetPosition(FromDIP(wxPoint(110, 117)));
    failureText_ = end.failure;
    failure_->SetLabelText(Wx(end.failure));
    failure_->Wrap(failure_->GetClientSize().x);
    failure_->Show();
  }
  // After the siblings: GTK drops a bar's new value when a sibling is shown or moved after it.
  bar_->SetValue(end.fullBar ? n_ + 1 : std::min(lastRead_, n_ + 1));
  ok_->Enable();
  ok_->SetFocus();
  finished_ = true;
  if (ProgressWindowHooks().finished) CallAfter([this] { ProgressWindowHooks().finished(*this); });
}

void ProgressWindow::PressOk() {
  if (finished_) EndModal(wxID_OK);
}

void ProgressWindow::RequestClose() { Close(); }

void ProgressWindow::OnClose(wxCloseEvent& event) {
  if (finished_) {
    EndModal(wxID_OK);
    return;
  }
  if (event.CanVeto()) event.Veto();
  if (asking_) return;
  // Hold the worker at its next file boundary while the question is open; it is never
  // suspended at an arbitrary point.
  asking_ = true;
  SetHold(true);
  const bool stop = AskBreakConversion(this);
  if (stop) {
    cancelled_ = true;  // a later "No" does not take a given stop back
    std::lock_guard<std::mutex> lock(gWorkerMutex);
    gProgress.KeepRunning = 0;
  }
  SetHold(false);  // only now, so a held worker sees the answer before its next file
  asking_ = false;
}

void RunProgressWindow(wxWindow* mainWindow) {
  const int n = static_cast<int>(gInputFiles.size());
  {
    ProgressWindow window(mainWindow, n);
    window.Run();
  }
  if (mainWindow) mainWindow->SetFocus();
}

}  // namespace rv::shell
