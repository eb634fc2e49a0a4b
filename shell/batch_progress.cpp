// The progress window of a batch.
#include "shell/batch_progress.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "engine/job.h"
#include "shell/core/window_layout.h"
#include "shell/shell_services.h"
#include "shell/shell_style.h"
#include "text/language_table.h"

namespace rv::shell {

namespace {

BatchProgressWindow* gActive = nullptr;

wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }

// A thousand files must not mean a thousand repaints: the window shows what has finished
// at most this often, and at once when the batch ends.
constexpr auto kShowInterval = std::chrono::milliseconds(50);

// The failed files, one a line with the reason, in a window of their own.
void ShowFailedList(wxWindow* parent, const std::string& text) {
  if (BatchProgressWindowHooks().failedList) return BatchProgressWindowHooks().failedList(text);
  wxDialog dialog(parent, wxID_ANY, Wx(GetText("Dialog", "Failed files")), wxDefaultPosition, wxDefaultSize,
                  wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
  auto* list = new wxTextCtrl(&dialog, wxID_ANY, Wx(text), wxDefaultPosition, dialog.FromDIP(wxSize(520, 240)),
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(list, 1, wxEXPAND | wxALL, dialog.FromDIP(10));
  auto* ok = new wxButton(&dialog, wxID_OK, Wx(GetText("Dialog", "OK")));
  sizer->Add(ok, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, dialog.FromDIP(10));
  dialog.SetSizerAndFit(sizer);
  dialog.CentreOnParent();
  dialog.ShowModal();
}

}  // namespace

BatchProgressHooks& BatchProgressWindowHooks() {
  static BatchProgressHooks hooks;
  return hooks;
}

BatchProgressWindow* ActiveBatchProgressWindow() { return gActive; }

BatchProgressWindow::BatchProgressWindow(wxWindow* parent, const Settings& s, const ConversionJob& job,
                                         std::vector<std::string> inputs)
    : wxDialog(parent, wxID_ANY, Wx(GetText("Dialog", "Convert Progress")), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      throttle_(this),
      batch_(std::make_unique<BatchConversion>(s, job, std::move(inputs))) {
  UseShellStyle(this);
  // The one-file window with a line for the counts between the bar and the buttons.
  SetClientSize(FromDIP(wxSize(300, 150)));
  file_ = new wxStaticText(this, ControlId(kProgressFileText), wxString(), FromDIP(wxPoint(10, 13)),
                           FromDIP(wxSize(280, 20)), wxST_NO_AUTORESIZE);
  bar_ = new wxGauge(this, ControlId(kProgressBar), 1, FromDIP(wxPoint(10, 50)), FromDIP(wxSize(280, 20)),
                     wxGA_HORIZONTAL | wxGA_SMOOTH);
  counts_ = new wxStaticText(this, wxID_ANY, wxString(), FromDIP(wxPoint(10, 80)), FromDIP(wxSize(280, 20)),
                             wxST_NO_AUTORESIZE);
  ok_ = new wxButton(this, ControlId(kProgressOkButton), Wx(GetText("Dialog", "OK")), FromDIP(wxPoint(110, 115)),
                     FromDIP(wxSize(80, 25)));
  failedButton_ = new wxButton(this, wxID_ANY, Wx(GetText("Dialog", "Show failed files")),
                               FromDIP(wxPoint(20, 115)), FromDIP(wxSize(150, 25)));
  UseCompactButton(ok_);
  UseCompactButton(failedButton_);
  failedButton_->Hide();
  ok_->SetDefault();
  ok_->Disable();
  // Escape is the close request: the stop question while running, closing once finished.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) RequestClose();
    else event.Skip();
  });
  CentreOnParent();
  Bind(wxEVT_CLOSE_WINDOW, &BatchProgressWindow::OnClose, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowProgress(); });
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
  failedButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressShowFailed(); });
  gActive = this;
}

BatchProgressWindow::~BatchProgressWindow() {
  throttle_.Stop();
  batch_.reset();  // only reached early when the window goes away abnormally: stops and waits
  if (gActive == this) gActive = nullptr;
}

std::string BatchProgressWindow::FileLine() const { return file_->GetLabelText().utf8_string(); }
std::string BatchProgressWindow::CountsLine() const { return counts_->GetLabelText().utf8_string(); }

void BatchProgressWindow::ShowFileLine(const std::string& file) {
  // Measured in the line's own font, so that the shortened path fits on its one line.
  const auto measure = [this](const std::string& text) { return file_->GetTextExtent(Wx(text)).x; };
  file_->SetLabelText(Wx(ProgressFileLine(file, file_->GetClientSize().x, measure)));
}

void BatchProgressWindow::Run() {
  ShowFileLine(GetText("General", "Importing"));
  counts_->SetLabelText(Wx(BatchCountsLine(tally_)));
  // The batch starts from the window's own loop, once the window is up.
  CallAfter([this] {
    if (BatchProgressWindowHooks().shown) BatchProgressWindowHooks().shown(*this);
    // The batch's thread only flags news; this thread takes them, at most one call waiting.
    batch_->Start([this] {
      if (!posted_.exchange(true)) CallAfter(&BatchProgressWindow::OnNews);
    });
  });
  wxWindow* owner = GetParent();
  if (owner) owner->Disable();
  ShowModal();
  throttle_.Stop();
  if (owner) owner->Enable();
}

void BatchProgressWindow::OnNews() {
  posted_ = false;
  if (finished_) return;
  BatchConversion::News news = batch_->Take();
  if (news.total) {
    tally_.total = *news.total;
    totalKnown_ = true;
    bar_->SetRange(std::max<int>(1, static_cast<int>(tally_.total)));
  }
  for (const FinishedFile& file : news.finished) tally_.Add(file);
  if (news.ended) {
    throttle_.Stop();
    ShowEnd();
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - lastShown_ >= kShowInterval) ShowProgress();
  else if (!throttle_.IsRunning())
    throttle_.StartOnce(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kShowInterval - (now - lastShown_)).count() + 1));
  if (BatchProgressWindowHooks().progress) BatchProgressWindowHooks().progress(*this);
}

void BatchProgressWindow::ShowProgress() {
  if (finished_) return;
  lastShown_ = std::chrono::steady_clock::now();
  if (!totalKnown_ || tally_.Finished() == shownFinished_) return;
  shownFinished_ = tally_.Finished();
  const int k = static_cast<int>(shownFinished_);
  titles_.push_back(ProgressTitle(k, static_cast<int>(tally_.total)));
  SetTitle(Wx(titles_.back()));
  ShowFileLine(tally_.lastInput);
  counts_->SetLabelText(Wx(BatchCountsLine(tally_)));
  bar_->SetValue(std::min(k, bar_->GetRange()));
}

void BatchProgressWindow::ShowEnd() {
  const ProgressEnd end = BatchEndTexts(stopped_, tally_);
  SetStatusText(end.status);
  titles_.push_back(end.title);
  SetTitle(Wx(end.title));
  file_->SetLabelText(Wx(end.line));
  counts_->SetLabelText(Wx(BatchCountsLine(tally_)));
  if (!tally_.failures.empty()) {
    // Room for the second button: the two side by side.
    ok_->SetPosition(FromDIP(wxPoint(200, 115)));
    failedButton_->Show();
  }
  // After the buttons: GTK drops a bar's new length when a sibling is shown or moved after it.
  bar_->SetValue(end.fullBar ? bar_->GetRange()
                             : std::min(static_cast<int>(tally_.Finished()), bar_->GetRange()));
  ok_->Enable();
  ok_->SetFocus();
  finished_ = true;
  if (BatchProgressWindowHooks().finished) CallAfter([this] { BatchProgressWindowHooks().finished(*this); });
}

void BatchProgressWindow::PressOk() {
  if (finished_) EndModal(wxID_OK);
}

void BatchProgressWindow::RequestClose() { Close(); }

void BatchProgressWindow::PressShowFailed() {
  if (finished_ && !tally_.failures.empty()) ShowFailedList(this, FailedFilesText(tally_));
}

void BatchProgressWindow::OnClose(wxCloseEvent& event) {
  if (finished_) {
    EndModal(wxID_OK);
    return;
  }
  if (event.CanVeto()) event.Veto();
  if (asking_) return;
  // No new file starts while the question is open; running ones go on and finish.
  asking_ = true;
  batch_->Hold(true);
  if (AskBreakConversion(this)) {
    stopped_ = true;  // a later "No" does not take a given stop back
    batch_->Stop();
  }
  batch_->Hold(false);
  asking_ = false;
}

void RunBatchProgressWindow(wxWindow* mainWindow, const std::vector<std::string>& inputs) {
  {
    BatchProgressWindow window(mainWindow, gSettings, gJob, inputs);
    window.Run();
  }
  if (mainWindow) mainWindow->SetFocus();
}

}  // namespace rv::shell
