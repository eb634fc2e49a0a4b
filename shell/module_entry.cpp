// The window module's entry point: the main window's session, and the -U / -T modes.
// velinxcmd loads this module with dlopen only on the graphical path.
#include <wx/app.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <memory>

#include "engine/console.h"
#include "engine/job.h"
#include "formats/format_tables.h"
#include "settings/config_file.h"
#include "settings/settings.h"
#include "shell/dialogs.h"
#include "shell/hand_over_door.h"
#include "shell/main_window.h"
#include "shell/module_entry.h"
#include "shell/picture_source.h"
#include "text/language_table.h"

namespace rv::shell {

namespace {

// The application object; the windows run their own loops (RunMainLoop, the dialogs'),
// so the toolkit's main loop is never entered.
class ShellApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

int RunMainWindowSession(const std::function<void(MainWindow&)>& onShown, const std::vector<std::string>& inputFiles,
                         int handOverSocket) {
  // The desktop size for the centred default position, before the settings are read.
  const wxSize display = wxGetDisplaySize();
  if (display.x > 0 && display.y > 0) Desktop() = {display.x, display.y};
  // Settings and texts.
  const std::string configPath = EnsureConfigFolder() + "config.ini";
  gSettings.ConfigPath = configPath;
  LoadSettings(gSettings, configPath);
  gSettings.ConfigPath = configPath;
  LoadLanguageTable();
  // Pictures and theme.
  LoadShellPictures();
  // The main window and its loop.
  auto* window = new MainWindow;
  window->StartMainWindow();
  if (!inputFiles.empty()) {
    wxArrayString files;
    for (const std::string& file : inputFiles) files.Add(wxString::FromUTF8(file));
    window->FileDropTarget()->OnDropFiles(0, 0, files);
  }
  // Later starts' files, for as long as the loop runs.
  auto door = std::make_unique<HandOverDoor>(handOverSocket, [](std::vector<std::string> files, std::function<void()> queued) {
    if (MainWindow* open = TheMainWindow(); open && !open->QuitRequested())
      open->TakeHandedOverPaths(std::move(files), std::move(queued));
  });
  if (onShown) window->CallAfter([window, onShown] { onShown(*window); });
  window->RunMainLoop();
  door.reset();
  // What the session leaves behind: geometry, folder history, the settings file.
  window->RecordGeometry(gSettings);
  if (gSettings.OutFoldersHistory == 0) gSettings.RecentOutFolders.clear();
  SaveSettings(gSettings, gSettings.ConfigPath);
  window->Destroy();
  if (wxTheApp) wxTheApp->ProcessIdle();  // deletes the destroyed frame
  return 0;
}

}  // namespace rv::shell

extern "C" __attribute__((visibility("default"))) int velinx_shell_main(const VelinxShellStart* start) {
  using namespace rv;
  static char programName[] = "velinxcmd";
  static char* argv[] = {programName, nullptr};
  int argc = 1;
  wxApp::SetInstance(new shell::ShellApp);
  bool started = false;
  {
    wxLogNull quiet;  // the toolkit's own complaint would be a second line
    started = wxEntryStart(argc, argv);
  }
  if (!started || !wxTheApp || !wxTheApp->CallOnInit()) {
    PrintLine("Error: cannot open the window: no display");
    if (started) wxEntryCleanup();
    return 1;
  }
  wxInitAllImageHandlers();
  const int mode = start ? start->mode : 0;
  const std::string arg = start && start->argument ? start->argument : "";
  std::vector<std::string> files;
  for (const char* const* file = start ? start->files : nullptr; file && *file; ++file) files.emplace_back(*file);
  if (mode != 0) {
    // The module has its own copy of the records: the command-line driver's start-up
    // (desktop size, format tables, job, default settings, texts) is repeated here for it.
    // The window run loads its settings instead.
    const wxSize display = wxGetDisplaySize();
    if (display.x > 0 && display.y > 0) Desktop() = {display.x, display.y};
    FillInputFormatTable();
    FillOutputFormatTable();
    ResetConversionJob();
    ResetSettings(gSettings, true);
    LoadLanguageTable();
  }
  int code = 0;
  switch (mode) {
    case 0:
      code = shell::RunMainWindowSession(nullptr, files, start ? start->handOverSocket : -1);
      break;
    case 1:
      RunUninstallPage();
      break;
    case 2:
      shell::LoadShellPictures();
      gJob.LogMode = "T";
      TakeScreenshots(arg);
      break;
    default:
      code = 1;
      break;
  }
  wxEntryCleanup();
  return code;
}
