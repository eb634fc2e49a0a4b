// The screenshot mode: the main window with sample content, photographed from the screen.
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#include "engine/job.h"
#include "formats/product.h"
#include "settings/settings.h"
#include "shell/core/screenshot_files.h"
#include "shell/core/shell_targets.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"
#include "shell/picture_source.h"
#include "shell/small_dialog.h"
#include "text/strings.h"

namespace rv {

namespace {

constexpr int kSettleMs = 500;
constexpr int kAddressRightMargin = 35;
constexpr int kAddressBottomOffset = 26;

std::string SampleInputPath() {
  const std::string maker = AsciiLower(kMakerWord);
  const std::vector<std::string>& extensions = PrimaryInputExtensions();
  std::string extension;
  if (!extensions.empty()) {
    std::mt19937 random{std::random_device{}()};
    extension = extensions[std::uniform_int_distribution<size_t>(0, extensions.size() - 1)(random)];
  }
  return "c:\\images\\" + maker + "." + extension;
}

// Lets the window lay itself out and paint until the timer fires or it is closed.
void LetWindowSettle(shell::MainWindow& window) {
  wxGUIEventLoop loop;
  wxTimer timer(&window);
  // The window outlives this function by a little; the handlers must not reach the loop then.
  auto active = std::make_shared<wxGUIEventLoop*>(&loop);
  auto stop = [active](wxEvent& event) {
    if (*active) (*active)->Exit(0);
    event.Skip();
  };
  window.Bind(wxEVT_TIMER, stop, timer.GetId());
  window.Bind(wxEVT_CLOSE_WINDOW, stop);
  timer.StartOnce(kSettleMs);
  loop.Run();
  *active = nullptr;
}

// The homepage address in the lower right corner, as on the product's documentation.
void DrawHomepage(wxDC& dc, wxSize size) {
  dc.SetFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(*wxBLACK);
  const wxString address = shell::Utf8(shell::HomepageTarget());
  const wxSize extent = dc.GetTextExtent(address);
  dc.DrawText(address, size.x - kAddressRightMargin - extent.x, size.y - kAddressBottomOffset);
}

// The whole window, frame included, as the screen shows it.
wxImage Capture(const wxTopLevelWindow& window) {
  const wxRect outer = window.GetScreenRect();
  if (outer.width <= 0 || outer.height <= 0) return {};
  wxBitmap bitmap(outer.width, outer.height, 24);
  {
    wxMemoryDC dc(bitmap);
    wxScreenDC screen;
    dc.Blit(0, 0, outer.width, outer.height, &screen, outer.x, outer.y);
    DrawHomepage(dc, outer.GetSize());
  }
  return bitmap.ConvertToImage();
}

}  // namespace

void TakeScreenshots(const std::string& folder) {
  std::error_code ec;
  const std::string target = shell::ScreenshotFolder(folder, std::filesystem::current_path(ec).string());
  if (target.empty()) return;
  // The defaults, not the user's configuration: the pictures show the product as installed.
  ResetSettings(gSettings, false);
  shell::LoadShellPictures();
  auto* window = new shell::MainWindow;
  window->Move(400, 400);
  window->SetLogicalClientSize(510, 260);
  window->StartMainWindow();
  window->Raise();
  window->ShowSampleContent(SampleInputPath(), "d:\\converted\\");
  LetWindowSettle(*window);
  const wxImage shot = Capture(*window);
  window->Destroy();
  wxTheApp->ProcessIdle();
  if (shot.IsOk()) shell::SaveScreenshots(shot.GetData(), shot.GetWidth(), shot.GetHeight(), shot.GetWidth() * 3, target);
}

}  // namespace rv
