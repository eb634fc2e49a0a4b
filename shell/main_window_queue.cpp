// Several inputs in the main window: the queue the field shows in words, the folder picker
// of the inputs, and the batch that Convert starts for it.
#include <wx/dirdlg.h>

#include <thread>

#include "engine/batch/queue.h"
#include "engine/job.h"
#include "shell/batch_progress.h"
#include "shell/core/batch_conversion.h"
#include "shell/core/recent_folders.h"
#include "shell/main_window.h"
#include "shell/shell_services.h"
#include "text/language_table.h"

namespace rv::shell {

namespace {

wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }

}  // namespace

// The queue and the listing that counts its files. The listing runs on a thread of its own:
// a folder on a slow disk must not stop the window.
struct MainWindow::QueueState {
  InputQueue queue;
  std::optional<std::size_t> fileCount;
  unsigned generation = 0;
  std::thread counter;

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
  ClearQueue();
  QueueData().queue = std::move(queue);
  if (FollowInputFolder(QueueFollowFolder(Queue()), FolderListText(), gSettings, gJob)) RefreshOutputFolderList();
  RecountQueue();
  return true;
}

void MainWindow::RecountQueue() {
  QueueState& state = QueueData();
  if (!state.queue.IsBatch()) return;
  state.Join();
  const unsigned generation = ++state.generation;
  if (state.queue.folders == 0) {
    state.fileCount = state.queue.inputs.size();
    ShowQueue();
    return;
  }
  state.fileCount.reset();
  ShowQueue();
  QueueOptions options;
  options.recursive = gSettings.Recursive != 0;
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
  InputField()->ChangeValue(Wx(QueueSummary(state.queue, state.fileCount)));
  InputField()->SetToolTip(Wx(QueueTooltip(state.queue)));
}

void MainWindow::ClearQueue() {
  if (!queue_) return;
  QueueState& state = *queue_;
  state.Join();
  ++state.generation;
  if (state.queue.empty()) return;
  state.queue = {};
  state.fileCount.reset();
  InputField()->UnsetToolTip();
}

bool MainWindow::SelectInputFolder() {
  const std::string title = GetText("Dialog", "Select Input Folder");
  const InputQueue& queue = Queue();
  const std::string start = queue.empty() ? FolderPart(gJob.InputFile) : QueueFollowFolder(queue);
  std::optional<std::string> picked;
  if (Hooks().pickFolder) {
    picked = Hooks().pickFolder(title, start);
  } else {
    wxDirDialog dialog(this, Wx(title), Wx(start), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) picked = dialog.GetPath().utf8_string();
  }
  const bool taken = picked && TakeInputPaths({*picked});
  PostSizeEvent();
  return taken;
}

void MainWindow::StartBatchConversion() {
  SetStatus(GetText("General", "Preparing"));
  const QueueState& state = QueueData();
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
