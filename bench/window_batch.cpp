// The window's batch against the command line's, on the same files with the same settings:
// rounds that alternate a `velinxcmd -i FOLDER -o OUT ARGS...` run and a window batch of the
// same folder (the main window driven on the display, Convert pressed, timed until the
// progress window shows the end). Prints each round, the medians and their ratio.
//
//   xvfb-run -a bench_window_batch FOLDER ROUNDS [OPTION...]
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "cli/options.h"
#include "engine/job.h"
#include "settings/settings.h"
#include "shell/batch_progress.h"
#include "shell/core/batch_conversion.h"
#include "shell/main_window.h"
#include "shell/module_state.h"
#include "shell/picture_source.h"
#include "shell/shell_services.h"
#include "text/language_table.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Creates no window in OnInit; main builds the main window itself, after the settings are in
// place.
class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// Runs a temporary event loop until done() is true, testing it before each dispatch. The 10 ms
// timeout brings control back even when no event arrives, so a condition that changes without one
// is still noticed.
void PumpUntil(const std::function<bool()>& done) {
  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  while (!done()) {
    loop.DispatchTimeout(10);
    wxTheApp->ProcessPendingEvents();
  }
}

// Counts through subfolders too. The extension must be exactly ".jpg": "a.JPG" or "a.jpeg" does
// not count.
std::size_t JpegCount(const std::string& folder) {
  std::size_t n = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) n += entry.path().extension() == ".jpg";
  return n;
}

// Deletes the folder with everything in it and creates it again, so each run starts without
// earlier outputs and JpegCount sees one run's files only.
void Empty(const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

// Times one velinxcmd process in seconds, from before the fork until it has been waited for, so
// process start-up is part of the figure.
double CommandLineRun(const std::string& folder, const std::string& out, const std::vector<std::string>& options) {
  std::vector<std::string> args{RV_VELINXCMD, "-i", folder, "-o", out, "-q"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here on. Both are built
  // before the fork, which leaves the child nothing to do but execv.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit ends the child without flushing stdio buffers copied from
    // the parent, which would print the pending output twice.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Drives one batch through the window and returns its seconds from the Convert command to the
// finished hook. Listing the folder and choosing the output happen before the clock starts, so
// they are not counted, whereas the command-line figure covers its whole process.
double WindowRun(rv::shell::MainWindow& window, const std::string& folder, const std::string& out) {
  using namespace rv::shell;
  window.NewJob();
  window.TakeInputPaths({folder});
  // QueueFileCount has no value until the input is listed; converting has to wait for that.
  PumpUntil([&] { return window.QueueFileCount().has_value(); });
  // Answers the folder picker with out, so SelectOutputFolder needs no user. This hook and the two
  // below capture this call's variables by reference and are therefore set anew each round.
  Hooks().pickFolder = [&](const std::string&, const std::string&) { return std::optional<std::string>(out); };
  window.SelectOutputFolder();
  Clock::time_point end, shown;
  BatchProgressWindowHooks().shown = [&](BatchProgressWindow&) { shown = Clock::now(); };
  BatchProgressWindowHooks().finished = [&](BatchProgressWindow& p) {
    // The end is taken before PressOk, so closing the progress window is not timed. The press is
    // what lets RunCommand return.
    end = Clock::now();
    p.PressOk();
  };
  const auto start = Clock::now();
  window.RunCommand(kCmdConvert);  // returns once the progress window has closed
  // Split on standard error, which keeps the table on standard output clean: time to the shown
  // window, then the batch itself.
  std::fprintf(stderr, "  window: %.3f s to the shown window, %.3f s batch\n",
               std::chrono::duration<double>(shown - start).count(),
               std::chrono::duration<double>(end - shown).count());
  return std::chrono::duration<double>(end - start).count();
}

// An odd count gives the middle value, an even one the mean of the middle two: four values average
// sorted elements 1 and 2. Empty input gives 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER ROUNDS [OPTION...]\n", argv[0]);
    return 2;
  }
  const std::string folder = fs::absolute(argv[1]).string() + "/";
  // Text that is not a number reads as 0 and is raised to one round.
  const int rounds = std::max(1, std::atoi(argv[2]));
  const std::vector<std::string> options(argv + 3, argv + argc);

  // The instance must be set before wxEntryStart, which would otherwise look for an application to
  // create. The toolkit is given an argument count of 1, so it does not try to read the
  // benchmark's own options.
  wxApp::SetInstance(new BenchApp);
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "cannot start the toolkit: no display\n");
    return 1;
  }
  // The window's settings are the command line's: its defaults and the same options.
  rv::Settings& s = rv::shell::ShellSettings();
  rv::ResetSettings(s, true);
  // The parser needs a job and flags to fill; only the settings it writes are used here.
  rv::ConversionJob scratchJob;
  rv::RunFlags flags;
  if (const std::string error = rv::ParseOptions(options, s, scratchJob, flags); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  rv::LoadLanguageTable();
  rv::shell::LoadShellPictures();
  // The window's workers run the same program that CommandLineRun executes, so both sides convert
  // with the same binary.
  rv::shell::BatchWorkerProgram() = RV_VELINXCMD;
  auto* window = new rv::shell::MainWindow;
  window->StartMainWindow();
  PumpUntil([&] { return window->IsShown(); });

  // The process id keeps two benchmarks running at once out of each other's folder, which Empty
  // wipes repeatedly.
  const std::string out = fs::temp_directory_path().string() + "/bench-window-batch-" + std::to_string(getpid()) + "/";
  std::vector<double> cli, win;
  std::printf("%-6s %12s %12s %8s\n", "round", "command (s)", "window (s)", "ratio");
  for (int r = 0; r < rounds; ++r) {
    // Alternate which goes first, so that neither always meets the warmer caches.
    double c = 0, w = 0;
    Empty(out);
    if (r % 2 == 0) c = CommandLineRun(folder, out, options);
    // Counted now, because the next Empty deletes these files. In odd rounds the command runs last
    // and is counted after it.
    const std::size_t cliFiles = r % 2 == 0 ? JpegCount(out) : 0;
    Empty(out);
    w = WindowRun(*window, folder, out);
    const std::size_t windowFiles = JpegCount(out);
    Empty(out);
    if (r % 2 == 1) c = CommandLineRun(folder, out, options);
    const std::size_t files = r % 2 == 1 ? JpegCount(out) : cliFiles;
    cli.push_back(c);
    win.push_back(w);
    std::printf("%-6d %12.3f %12.3f %8.3f   (%zu / %zu JPEGs)\n", r + 1, c, w, w / c, files, windowFiles);
    // Shows each round as it ends, even when standard output is a pipe.
    std::fflush(stdout);
  }
  fs::remove_all(out);
  // The last figure is the ratio of the two medians, not the median of the rounds' ratios.
  std::printf("median %12.3f %12.3f %8.3f\n", Median(cli), Median(win), Median(win) / Median(cli));
  window->Destroy();
  PumpUntil([] { return true; });
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
