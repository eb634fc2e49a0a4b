// Legible in light and dark desktop themes: the texts the windows colour themselves, read
// back from the screen as the display shows them, and the toolbar's pictures.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <map>

#include "shell/about_dialog.h"
#include "formats/product.h"
#include "shell/core/contrast.h"
#include "shell/core/pictures.h"
#include "shell/core/window_layout.h"
#include "shell/core/window_state.h"
#include "shell/preferences/preferences_dialog.h"
#include "shell/preferences/preferences_window.h"
#include "shell/window/main_window_fixture.h"
#include "support/run_process.h"

namespace rv::test {
namespace {

using shell::ContrastRatio;
using shell::Rgb;

Rgb ToRgb(const wxColour& c) { return {c.Red(), c.Green(), c.Blue()}; }

// The control as the screen shows it, read from the root window through the toolkit's own
// libraries (loaded with the window; the test binary does not link them).
wxImage Capture(wxWindow* control) {
  using Root = void* (*)();
  using FromWindow = void* (*)(void*, int, int, int, int);
  using Pixels = unsigned char* (*)(void*);
  using Int = int (*)(void*);
  using Unref = void (*)(void*);
  const auto root = reinterpret_cast<Root>(dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
  const auto fromWindow = reinterpret_cast<FromWindow>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
  const auto pixels = reinterpret_cast<Pixels>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
  const auto stride = reinterpret_cast<Int>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_rowstride"));
  const auto channels = reinterpret_cast<Int>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_n_channels"));
  const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
  if (!root || !fromWindow || !pixels || !stride || !channels || !unref) return {};
  const wxRect r = control->GetScreenRect();
  void* pixbuf = fromWindow(root(), r.x, r.y, r.width, r.height);
  if (!pixbuf) return {};
  wxImage image(r.width, r.height);
  const unsigned char* data = pixels(pixbuf);
  const int rowStride = stride(pixbuf), n = channels(pixbuf);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      const unsigned char* p = data + y * rowStride + x * n;
      image.SetRGB(x, y, p[0], p[1], p[2]);
    }
  unref(pixbuf);
  return image;
}

// The contrast of a text with its background: the most common colour is the background,
// the pixel that differs from it the most belongs to the text.
double TextContrast(const wxImage& image, std::string& seen) {
  std::map<uint32_t, int> counts;
  const unsigned char* p = image.GetData();
  const int pixels = image.GetWidth() * image.GetHeight();
  for (int i = 0; i < pixels; ++i) ++counts[p[i * 3] << 16 | p[i * 3 + 1] << 8 | p[i * 3 + 2]];
  if (counts.empty()) return 0;
  uint32_t back = 0;
  int most = 0;
  for (const auto& [colour, n] : counts)
    if (n > most) most = n, back = colour;
  const auto rgb = [](uint32_t c) { return Rgb{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}; };
  double best = 1;
  uint32_t text = back;
  for (const auto& [colour, n] : counts)
    if (const double ratio = ContrastRatio(rgb(colour), rgb(back)); ratio > best) best = ratio, text = colour;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "text #%06x on #%06x", text, back);
  seen = buffer;
  return best;
}

// Whether the run was asked for a theme: "1" dark, "0" light, else whatever the display has.
std::optional<bool> ExpectedDark() {
  const char* dark = std::getenv("RV_EXPECT_DARK_THEME");
  if (!dark || !*dark) return std::nullopt;
  return std::string(dark) == "1";
}

class ThemeContrastInTheme : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    const bool dark = shell::IsDarkBackground(ToRgb(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    if (const auto expected = ExpectedDark()) ASSERT_EQ(dark, *expected) << "the theme asked for is not in use";
  }

  // Text drawn on the screen must read at 4.5:1.
  void ExpectReadable(wxWindow* control, const std::string& what) {
    ASSERT_NE(control, nullptr) << what;
    ASSERT_TRUE(PumpUntil([&] { return control->IsShownOnScreen(); })) << what;
    // The toolkit paints on its own clock: read the screen until the text is there.
    std::string seen;
    double contrast = 0;
    bool read = false;
    PumpUntil([&] {
      const wxImage shown = Capture(control);
      read = shown.IsOk();
      contrast = read ? TextContrast(shown, seen) : 0;
      return !read || contrast >= shell::kTextContrast;
    }, 3000);
    ASSERT_TRUE(read) << what << ": the screen cannot be read";
    EXPECT_GE(contrast, shell::kTextContrast) << what << ": " << seen;
  }
};

TEST_F(ThemeContrastInTheme, PreferencesHeadersReadOnTheirBand) {
  Settings settings;
  ResetSettings(settings, false);
  shell::WindowState state;
  PreferencesLinks links;
  auto* dialog = new PreferencesDialog(window_, settings, state, links);
  dialog->Show();
  wxTreeCtrl* list = dialog->PageList();
  wxTreeItemIdValue cookie;
  for (wxTreeItemId item = list->GetFirstChild(list->GetRootItem(), cookie); item.IsOk();
       item = list->GetNextSibling(item)) {
    list->SelectItem(item);  // sends the selection events
    const int page = dialog->CurrentPage();
    SCOPED_TRACE(page);
    PumpPending();
    ASSERT_FALSE(dialog->HeaderTitle().empty());
    ExpectReadable(wxWindow::FindWindowByName("title", dialog), "header of page " + std::to_string(page));
  }
  dialog->Destroy();
  PumpPending();
}

TEST_F(ThemeContrastInTheme, AboutLinksReadOnTheDialog) {
  window_->RunCommand(shell::kCmdAbout);
  shell::AboutDialog* about = shell::AboutDialog::Current();
  ASSERT_NE(about, nullptr);
  for (int id : {shell::kAboutWebsiteLink, shell::kAboutMailLink, shell::kAboutTitle})
    ExpectReadable(about->FindWindow(id), "about control " + std::to_string(id));
  about->Close();
  PumpPending();
}

TEST_F(ThemeContrastInTheme, MainWindowTextsRead) {
  window_->SetStatus("Ready");

  for (int id : {shell::kInputLabel, shell::kFolderLabel, shell::kFormatLabel})
    ExpectReadable(window_->Label(id), "label " + std::to_string(id));
}

// The share of a picture's edge pixels (opaque, beside a transparent one) that stand out from
// background at 3:1: how well its shape reads there.
double EdgeShare(wxImage image, Rgb background) {
  if (!image.HasAlpha()) image.InitAlpha();
  const int w = image.GetWidth(), h = image.GetHeight();
  const auto opaque = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && image.GetAlpha(x, y) >= 128; };
  int edge = 0, standing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!opaque(x, y)) continue;
      bool atEdge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          atEdge |= nx >= 0 && ny >= 0 && nx < w && ny < h && !opaque(nx, ny);
        }
      if (!atEdge) continue;
      ++edge;
      const Rgb pixel{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
      if (ContrastRatio(pixel, background) >= shell::kGraphicContrast) ++standing;
    }
  return edge ? static_cast<double>(standing) / edge : 0;
}

// The toolbar's pictures keep their shape on the bar: their edges stand out from the bar
// about as well as the artwork's stand out from the light bar it is drawn for.
TEST_F(ThemeContrastInTheme, ToolbarPicturesKeepTheirOutlines) {
  wxToolBar* bar = window_->GetToolBar();
  ASSERT_NE(bar, nullptr);
  const Rgb back = ToRgb(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  const int pixels = shell::IconPixels(shell::ShellSettings().UiSize);
  // The light bar the artwork is drawn for: a light theme's own, white for a dark theme.
  const Rgb light = shell::IsDarkBackground(back) ? Rgb{255, 255, 255} : back;
  int tools = 0;
  for (const shell::ToolRow& row : shell::MainToolRows()) {
    if (row.command < 0) continue;
    SCOPED_TRACE(row.picture);
    const wxToolBarToolBase* tool = bar->FindById(shell::CommandId(row.command));
    ASSERT_NE(tool, nullptr);
    const PngBytes art = PicturePng(ToolBarIcons().at(row.picture), pixels);
    wxImage drawn;
    wxMemoryInputStream stream(art.data(), art.size());
    ASSERT_TRUE(drawn.LoadFile(stream, wxBITMAP_TYPE_PNG));
    const double onWhite = EdgeShare(drawn, light);
    const double onBar = EdgeShare(tool->GetNormalBitmap().ConvertToImage(), back);
    EXPECT_GE(onBar + 0.05, onWhite * 0.9) << "edges that stand out: " << onBar << " on the bar, " << onWhite
                                           << " on a light bar";
    ++tools;
  }
  EXPECT_GT(tools, 5);
}

// Each theme in a process of its own: the toolkit reads GTK_THEME once, at its start.
TEST(ThemeContrast, LightAndDarkThemesBothRead) {
  for (const auto& [theme, dark] : {std::pair{"Adwaita", "0"}, std::pair{"Adwaita:dark", "1"}}) {
    SCOPED_TRACE(theme);
    const ProcessResult run = RunProcessCapturingErrors(
        "/proc/self/exe", {"--gtest_filter=ThemeContrastInTheme.*"},
        {std::string("GTK_THEME=") + theme, std::string("RV_EXPECT_DARK_THEME=") + dark});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 4 tests"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace rv::test
