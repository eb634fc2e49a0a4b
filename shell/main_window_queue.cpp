// Several inputs in the main window: the queue the field shows in words, the folder picker
// of the inputs, and the batch that Convert starts for it.
#include <wx/dirdlg.h>
#include <wx/dnd.h>

#include <filesystem>
#include <thread>

#include "engine/batch/queue.h"
#include "engine/job.h"
#include "shell/batch_progress.h"
#include "shell/core/batch_conversion.h"
#include "shell/core/picked_folder.h"
#include "shell/core/recent_folders.h"
#include "shell/main_window.h"
#include "shell/progress_window.h"
#include "shell/shell_services.h"
#include "text/language_table.h"
#include "text/template.h"

namespace rv::shell {

namespace {

wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }

// Strips spaces only, so tabs stay, and text made of nothing but spaces gives an empty string. For
// " a b " the first kept position is 1 and the last is 3, so 3 characters from position 1 are
// returned: "a b".
std::string Trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(' ') - b + 1);
}

}  // namespace

// The queue and the listing that counts its files. The listing runs on a thread of its own:
// a folder on a slow disk must not stop the window.
struct MainWindow::QueueState {
  InputQueue queue;
  std::optional<std::size_t> fileCount;
  // Raised by RecountQueue and ClearQueue. A listing carries the number it was started with, and
  // its count is dropped if the number has moved on by the time it arrives.
  unsigned generation = 0;
  std::thread counter;

  // Destroying a std::thread that is still joinable ends the program, so the listing is waited for
  // first.
  ~QueueState() { Join(); }
  void Join() {
    if (counter.joinable()) counter.join();
  }
};

MainWindow::QueueState& MainWindow::QueueData() const {
  if (!queue_) queue_ = std::make_shared<QueueState>();
  return *queue_;
}

const InputQueue& MainWindow::Queue() const { return QueueData().queue; }

std::optional<std::size_t> MainWindow::QueueFileCount() const { return QueueData().fileCount; }

bool MainWindow::TakeInputPaths(const std::vector<std::string>& paths) {
  InputQueue queue = QueueOfPaths(paths);
  if (queue.empty()) return false;
  if (!queue.IsBatch()) return AddInputFile(queue.inputs.front());  // one file: as before
  // Waits for a running listing and raises the generation, so a count already posted for the old
  // queue cannot land on the new one.
  ClearQueue();
  QueueData().queue = std::move(queue);
  // Must follow the assignment above, because Queue() has to name the new inputs when their folder
  // is worked out.
  if (FollowInputFolder(QueueFollowFolder(Queue()), FolderListText(), gSettings, gJob)) RefreshOutputFolderList();
  RecountQueue();
  return true;
}

void MainWindow::TakeHandedOverPaths(std::vector<std::string> paths, std::function<void()> queued) {
  handedOver_.push_back({std::move(paths), std::move(queued)});
  ApplyHandedOver();
}

void MainWindow::ApplyHandedOver() {
  if (handedOver_.empty()) return;
  // A dialog or a conversion holds the window (and the worker reads the input list): later.
  if (!IsEnabled() || ActiveProgressWindow() || ActiveBatchProgressWindow()) {
    // The timer is created and bound once, since a second Bind would run the handler twice per
    // tick. Each tick comes back here and arms another single shot for as long as the window is
    // held.
    if (!handOverRetry_) {
      handOverRetry_ = std::make_unique<wxTimer>(this, wxWindow::NewControlId());
      Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ApplyHandedOver(); }, handOverRetry_->GetId());
    }
    handOverRetry_->StartOnce(250);
    return;
  }
  std::vector<HandedOver> requests;
  // Empties the member before the drop below, so a nested call cannot apply the same requests
  // again and anything that arrives meanwhile waits for its own turn.
  requests.swap(handedOver_);
  // What the field holds stays: the handed-over files join it.
  std::vector<std::string> paths;
  // With a batch the field shows a summary in words, not a path, so the paths come from the queue
  // itself. Otherwise the typed text is the path.
  if (Queue().IsBatch()) paths = Queue().inputs;
  else if (const std::string typed = Trimmed(InputFieldText()); !typed.empty()) paths.push_back(typed);
  const size_t before = paths.size();
  for (const HandedOver& request : requests) paths.insert(paths.end(), request.paths.begin(), request.paths.end());
  // Requests without paths leave the field alone but still raise the window and get their
  // callbacks. With one path held and one handed over, before is 1 and the size is 2, so both are
  // dropped together.
  if (paths.size() > before) {
    wxArrayString files;
    for (const std::string& path : paths) files.Add(Wx(path));
    FileDropTarget()->OnDropFiles(0, 0, files);
  }
  if (IsIconized()) Iconize(false);
  Raise();
  for (const HandedOver& request : requests)
    if (request.queued) request.queued();
}

void MainWindow::RecountQueue() {
  QueueState& state = QueueData();
  if (!state.queue.IsBatch()) return;
  // Assigning to a joinable std::thread would end the program, so the previous listing has to
  // finish first; the caller waits for it here.
  state.Join();
  const unsigned generation = ++state.generation;
  // Without folders each input counts as one file, so the number is known at once and no thread is
  // started.
  if (state.queue.folders == 0) {
    state.fileCount = state.queue.inputs.size();
    ShowQueue();
    return;
  }
  // An empty count means "still counting"; the field is shown in that state until the listing
  // reports back.
  state.fileCount.reset();
  ShowQueue();
  QueueOptions options;
  options.recursive = gSettings.Recursive != 0;
  // The thread works on copies of the inputs and options, so the window may change both while it
  // runs. It touches no window state itself: CallAfter passes the count to the window's thread,
  // which stores and shows it.
  state.counter = std::thread([this, inputs = state.queue.inputs, options, generation] {
    const std::size_t count = BuildBatchQueue(inputs, options).tasks.size();
    CallAfter([this, count, generation] {
      QueueState& now = QueueData();
      if (now.generation != generation) return;  // the queue changed meanwhile
      now.fileCount = count;
      ShowQueue();
    });
  });
}

void MainWindow::ShowQueue() {
  const QueueState& state = QueueData();
  // ChangeValue, unlike SetValue, sends no text event, so the summary is not reported as something
  // the user typed.
  InputField()->ChangeValue(Wx(QueueSummary(state.queue, state.fileCount)));
  InputField()->SetToolTip(Wx(QueueTooltip(state.queue)));
}

// Tests the pointer directly instead of going through QueueData, which would create a state just
// to clear it.
void MainWindow::ClearQueue() {
  if (!queue_) return;
  QueueState& state = *queue_;
  state.Join();
  // Joining only ends the thread; its posted result may still wait in the event queue, and the new
  // number makes that result stale.
  ++state.generation;
  if (state.queue.empty()) return;
  state.queue = {};
  state.fileCount.reset();
  InputField()->UnsetToolTip();
}

bool MainWindow::SelectInputFolder() {
  const std::string title = GetText("Dialog", "Select Input Folder");
  const InputQueue& queue = Queue();
  // The picker opens where the current queue lies, or in the folder of the job's input file when
  // the queue is empty.
  const std::string start = queue.empty() ? FolderPart(gJob.InputFile) : QueueFollowFolder(queue);
  std::optional<std::string> picked;
  // Taken before the picker opens, and on the clock of file times, so that SettlePickedFolder can
  // set it against a folder made while the dialog was up.
  const auto opened = std::filesystem::file_time_type::clock::now();
  if (Hooks().pickFolder) {
    picked = Hooks().pickFolder(title, start);
  } else {
    wxDirDialog dialog(this, Wx(title), Wx(start), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) picked = dialog.GetPath().utf8_string();
  }
  // Only a folder that was there: one the picker made of a typed name holds nothing to convert.
  if (picked && !picked->empty() && SettlePickedFolder(*picked, opened) != PickedFolder::Existing) {
    ShowWarning(FillTemplate(GetText("Msg", "Folder not found"), *picked), this);
    picked.reset();
  }
  // A cancelled or rejected pick leaves the present input untouched and returns false.
  const bool taken = picked && TakeInputPaths({*picked});
  PostSizeEvent();
  return taken;
}

void MainWindow::StartBatchConversion() {
  SetStatus(GetText("General", "Preparing"));
  const QueueState& state = QueueData();
  // The file count may still be empty here if Convert is pressed while the listing runs.
  const ConversionStart start = PrepareBatchConversion(state.queue, state.fileCount, FolderListText(),
                                                       SelectedFormatData(), gSettings, gJob);
  SetStatus(start.status.Text());
  if (!start.go) {
    ShowWarning(start.message.Text(), this);
    return;
  }
  if (start.refreshFolderList) RefreshOutputFolderList();
  RunBatchProgressWindow(this, state.queue.inputs);
  FinishConversion(start, gSettings);
}

}  // namespace rv::shell
