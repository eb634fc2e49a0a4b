// The about dialog, the converter finder, the uninstall window and the screenshot mode on
// a real display.
#include <dlfcn.h>
#include <wx/display.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

#include "formats/product.h"
#include "product_data.h"
#include "shell/about_dialog.h"
#include "shell/core/screenshot_files.h"
#include "shell/core/site_pages.h"
#include "shell/finder_dialog.h"
#include "shell/uninstall_page.h"
#include "shell/window/foreign_window.h"
#include "shell/window/main_window_fixture.h"
#include "support/run_process.h"
// Last: FreeImage defines a Windows marker that the toolkit's headers would act on.
#include <FreeImage.h>

namespace rv::test {
namespace {

// An expected position inside the dialog, in display-independent units.
struct Placement {
  int control;
  shell::Rect rect;
};

// Pixels are converted back with ToDIP so the same numbers hold on a scaled display: at 200
// percent, 160 pixels compare as 80. A missing control ends this helper, but the calling test goes
// on.
void ExpectPlacements(const wxWindow& dialog, const std::vector<Placement>& placements) {
  for (const Placement& p : placements) {
    SCOPED_TRACE(p.control);
    const wxWindow* control = dialog.FindWindow(p.control);
    ASSERT_NE(control, nullptr);
    const wxRect r = control->GetRect();
    EXPECT_EQ(dialog.ToDIP(r.x), p.rect.x);
    EXPECT_EQ(dialog.ToDIP(r.y), p.rect.y);
    EXPECT_EQ(dialog.ToDIP(r.width), p.rect.w);
    EXPECT_EQ(dialog.ToDIP(r.height), p.rect.h);
  }
}

std::string LabelOf(const wxWindow& dialog, int control) {
  const wxWindow* window = dialog.FindWindow(control);
  // A missing control yields a text that matches no expected label, so the comparison fails
  // readably instead of crashing on a null pointer.
  return window ? window->GetLabel().utf8_string() : std::string("(missing)");
}

// A key as the toolkit reports it before any control sees it.
void PressKey(wxWindow* target, int keyCode) {
  // This event type climbs from the target through its parents, so a key sent to a field can be
  // handled by the dialog around it.
  wxKeyEvent event(wxEVT_CHAR_HOOK);
  event.m_keyCode = keyCode;
  event.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(event);
}

// The event goes to the dialog with the control's id, not through the button itself. It therefore
// tests the dialog's handling, not whether the button is enabled.
void Click(wxWindow* dialog, int control) {
  wxCommandEvent event(wxEVT_BUTTON, control);
  event.SetEventObject(dialog->FindWindow(control));
  dialog->GetEventHandler()->ProcessEvent(event);
}

// Replaces the shell's outward actions with lists, so the tests can check which addresses would
// open and which warnings would show, in order.
class SmallDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    shell::Hooks().openWithShell = [this](const std::string& target) { opened_.push_back(target); };
    shell::Hooks().warning = [this](const std::string& text) { warnings_.push_back(text); };
  }

  // Closed means: gone, and the main window usable again.
  template <typename Dialog>
  void ExpectClosed() {
    // Checked before the pending events are pumped: closing must clear Current() and re-enable the
    // main window at once, not on a later turn of the event loop.
    EXPECT_EQ(Dialog::Current(), nullptr);
    EXPECT_TRUE(window_->IsEnabled());
    PumpPending();
  }

  std::vector<std::string> opened_;
  std::vector<std::string> warnings_;
};

TEST_F(SmallDialogTest, AboutShowsItsControlsAndDisablesTheMainWindow) {
  // Unlike a conversion, this command returns with its window open. The disabled main window is
  // what makes the dialog behave as modal.
  window_->RunCommand(shell::kCmdAbout);
  shell::AboutDialog* about = shell::AboutDialog::Current();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->IsShown());
  EXPECT_TRUE(about->IsEnabled());
  EXPECT_FALSE(window_->IsEnabled());
  EXPECT_EQ(about->GetTitle().utf8_string(), "About...");
  EXPECT_EQ(about->ToDIP(about->GetClientSize()), wxSize(360, 240));
  // The numbers fit the 360 by 240 client area: the frame starts where the 40 high banner ends,
  // the links stop at 140 + 215 = 355, and OK is centred, since (360 - 80) / 2 = 140.
  ExpectPlacements(*about, {{shell::kAboutBanner, {0, 0, 360, 40}},
                            {shell::kAboutFrame, {0, 40, 360, 150}},
                            {shell::kAboutTitle, {20, 50, 320, 20}},
                            {shell::kAboutNotice, {20, 70, 320, 20}},
                            {shell::kAboutWebsiteLabel, {80, 100, 60, 20}},
                            {shell::kAboutMailLabel, {80, 120, 50, 20}},
                            {shell::kAboutWebsiteLink, {140, 100, 215, 20}},
                            {shell::kAboutMailLink, {140, 120, 215, 20}},
                            {shell::kAboutOk, {140, 200, 80, 25}}});
  EXPECT_EQ(LabelOf(*about, shell::kAboutTitle), "Rawvelin 3.2");
  EXPECT_EQ(LabelOf(*about, shell::kAboutNotice), product::kCopyright);
  EXPECT_EQ(LabelOf(*about, shell::kAboutWebsiteLabel), "Web:");
  EXPECT_EQ(LabelOf(*about, shell::kAboutMailLabel), "E-mail:");
  EXPECT_EQ(LabelOf(*about, shell::kAboutWebsiteLink), product::kWebsite);
  EXPECT_EQ(LabelOf(*about, shell::kAboutMailLink), product::kSupportMail);
  EXPECT_EQ(LabelOf(*about, shell::kAboutOk), "OK");
  // Centred on the main window.
  const wxPoint centre = about->GetScreenRect().GetPosition() + about->GetSize() / 2;
  const wxPoint mainCentre = window_->GetScreenRect().GetPosition() + window_->GetSize() / 2;
  // One pixel of slack, because halving an odd size in whole numbers drops half a pixel.
  EXPECT_LE(std::abs(centre.x - mainCentre.x), 1);
  EXPECT_LE(std::abs(centre.y - mainCentre.y), 1);
  // A second request while it is open shows the same dialog.
  window_->RunCommand(shell::kCmdAbout);
  // The same pointer, not just a dialog of the same kind: the second request must not build a new
  // one.
  EXPECT_EQ(shell::AboutDialog::Current(), about);
  Click(about, shell::kAboutOk);
  ExpectClosed<shell::AboutDialog>();
}

// Where a window really is on the screen, its frame included, as the display server says.
wxRect FrameOnScreen(wxWindow* window) {
  // The layout is fixed by the toolkit, which fills it through a pointer: four ints in exactly
  // this order.
  struct GdkRect {
    int x, y, width, height;
  };
  using GetWindow = void* (*)(GtkWidget*);
  using Extents = void (*)(void*, GdkRect*);
  const auto get = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  const auto extents = reinterpret_cast<Extents>(dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
  // A widget that is not realized yet has no toolkit window. The empty rectangle returned then
  // makes the caller's wait go on.
  void* gdkWindow = get && window->GetHandle() ? get(window->GetHandle()) : nullptr;
  if (!gdkWindow || !extents) return {};
  GdkRect r{};
  extents(gdkWindow, &r);
  return {r.x, r.y, r.width, r.height};
}

// Opened again and again, the about box and the finder sit centred over the main window.
TEST_F(SmallDialogTest, DialogsAreCentredEveryTimeTheyOpen) {
  const auto centreOf = [](const wxRect& r) { return r.GetPosition() + r.GetSize() / 2; };
  // The dialog is fetched through a function because it exists only after the command has run.
  const auto openAndMeasure = [&](int command, const std::function<shell::SmallDialog*()>& current) {
    window_->RunCommand(command);
    shell::SmallDialog* dialog = current();
    EXPECT_NE(dialog, nullptr);
    // The lambda returns a point, so ASSERT cannot be used here. The (0, 0) returned would count
    // as centred, but the EXPECT above has already failed the test.
    if (!dialog) return wxPoint();
    // Until the display server has placed it where the program asked.
    wxRect frame, main;
    // The result of the wait is not checked. If the dialog does not settle, the last measured
    // frames remain, and the caller's limit of 3 pixels decides.
    PumpUntil([&] {
      frame = FrameOnScreen(dialog);
      main = FrameOnScreen(window_);
      const wxPoint off = centreOf(frame) - centreOf(main);
      return dialog->IsShownOnScreen() && !frame.IsEmpty() && std::abs(off.x) <= 3 && std::abs(off.y) <= 3;
    });
    // Closed and pumped before returning, so the next opening starts without the old dialog.
    dialog->Act(shell::SmallDialog::kCloseRequest);
    PumpPending();
    return centreOf(frame) - centreOf(main);
  };
  // Repeated because a later opening could be placed differently from the first.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // Within a few pixels: odd sizes halve unevenly, and a window manager guesses its frame
    // the first time.
    const wxPoint about = openAndMeasure(shell::kCmdAbout, [] { return shell::AboutDialog::Current(); });
    EXPECT_LE(std::abs(about.x), 3);
    EXPECT_LE(std::abs(about.y), 3);
    const wxPoint finder = openAndMeasure(shell::kCmdCustomConverter, [] { return shell::FinderDialog::Current(); });
    EXPECT_LE(std::abs(finder.x), 3);
    EXPECT_LE(std::abs(finder.y), 3);
  }
}

TEST_F(SmallDialogTest, AboutLinksOpenTheSiteAndTheMailProgram) {
  window_->RunCommand(shell::kCmdAbout);
  shell::AboutDialog* about = shell::AboutDialog::Current();
  ASSERT_NE(about, nullptr);
  for (const int link : {shell::kAboutWebsiteLink, shell::kAboutMailLink}) {
    wxWindow* control = about->FindWindow(link);
    ASSERT_NE(control, nullptr);
    // The address in the event is deliberately wrong: the dialog must choose its target by
    // control, or "ignored" would turn up in the opened list.
    wxHyperlinkEvent event(control, link, "ignored");
    control->GetEventHandler()->ProcessEvent(event);
  }
  EXPECT_EQ(opened_, (std::vector<std::string>{product::kWebsite, std::string("mailto:") + product::kSupportMail}));
  EXPECT_EQ(shell::AboutDialog::Current(), about);  // the links leave it open
  Click(about, shell::kAboutOk);
  ExpectClosed<shell::AboutDialog>();
}

TEST_F(SmallDialogTest, AboutClosesWithEnterEscapeAndTheCloseBox) {
  // 0 stands for the close box. The int{} casts give the list one element type, which the key
  // constants and 0 do not share.
  for (const int key : {int{WXK_RETURN}, int{WXK_ESCAPE}, 0}) {
    SCOPED_TRACE(key);
    window_->RunCommand(shell::kCmdAbout);
    shell::AboutDialog* about = shell::AboutDialog::Current();
    ASSERT_NE(about, nullptr);
    if (key) PressKey(about, key);
    else about->Close();
    ExpectClosed<shell::AboutDialog>();
  }
  EXPECT_TRUE(opened_.empty());
}

TEST_F(SmallDialogTest, FinderShowsEmptyFieldsWithTheFocusInTheFirst) {
  // A leftover from an earlier search, to show that the fields open empty whatever the job still
  // holds.
  shell::ShellWindow().CustomFromExtension = "old";
  window_->RunCommand(shell::kCmdCustomConverter);
  shell::FinderDialog* finder = shell::FinderDialog::Current();
  ASSERT_NE(finder, nullptr);
  EXPECT_FALSE(window_->IsEnabled());
  EXPECT_EQ(finder->GetTitle().utf8_string(), "Find a File Converter");
  EXPECT_EQ(finder->ToDIP(finder->GetClientSize()), wxSize(370, 60));
  ExpectPlacements(*finder, {{shell::kFinderFromLabel, {10, 23, 40, 20}},
                             {shell::kFinderFrom, {50, 20, 80, 20}},
                             {shell::kFinderToLabel, {150, 23, 30, 20}},
                             {shell::kFinderTo, {180, 20, 80, 20}},
                             {shell::kFinderSearch, {280, 18, 80, 25}}});
  EXPECT_EQ(LabelOf(*finder, shell::kFinderFromLabel), "From:");
  EXPECT_EQ(LabelOf(*finder, shell::kFinderToLabel), "To:");
  EXPECT_EQ(LabelOf(*finder, shell::kFinderSearch), "Search");
  EXPECT_TRUE(finder->FromField()->IsEmpty());
  EXPECT_TRUE(finder->ToField()->IsEmpty());
  // Focus arrives through the event loop, so it is waited for rather than read once.
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == finder->FromField(); }));
  PressKey(finder, WXK_ESCAPE);
  ExpectClosed<shell::FinderDialog>();
  EXPECT_TRUE(warnings_.empty());
  EXPECT_TRUE(opened_.empty());
}

TEST_F(SmallDialogTest, FinderSearchOpensThePageOrWarns) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    int key;           // WXK_RETURN in the field named by `inTo`, or 0 for the button
    bool inTo;
    const char* page;  // nullptr: a warning, and the finder stays open
  };
  // The expected pages show the cleaning: ".CR2" becomes "cr2", the slash drops out of
  // "tiff/16bit", the 13 letters ending in m are cut to 12, and "./" leaves nothing, which counts
  // as an empty field.
  const Case cases[] = {
      {"Enter in From", ".CR2", "JPG", WXK_RETURN, false, "/find/cr2-jpg/"},
      {"Enter in To", "tiff/16bit", "png", WXK_NUMPAD_ENTER, true, "/find/tiff16bit-png/"},
      {"the button", "abcdefghijklm", "jpg", 0, false, "/find/abcdefghijkl-jpg/"},
      {"empty From", "", "jpg", 0, false, nullptr},
      {"no letters in To", "cr2", "./", WXK_RETURN, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both lists are cleared per case, since the checks below compare them whole.
    opened_.clear();
    warnings_.clear();
    window_->RunCommand(shell::kCmdCustomConverter);
    shell::FinderDialog* finder = shell::FinderDialog::Current();
    ASSERT_NE(finder, nullptr);
    finder->FromField()->ChangeValue(wxString::FromUTF8(c.from));
    finder->ToField()->ChangeValue(wxString::FromUTF8(c.to));
    // The key goes to the field, as if typed there, and must reach the dialog from either one.
    if (c.key) PressKey(c.inTo ? finder->ToField() : finder->FromField(), c.key);
    else Click(finder, shell::kFinderSearch);
    if (c.page) {
      EXPECT_EQ(opened_, std::vector<std::string>{shell::SitePage(c.page)});
      EXPECT_TRUE(warnings_.empty());
      ExpectClosed<shell::FinderDialog>();
    } else {
      EXPECT_TRUE(opened_.empty());
      EXPECT_EQ(warnings_, std::vector<std::string>{"Please, fill all required fields and try again!"});
      // After a warning the same dialog stays open with the main window still disabled. It is
      // closed here so that the next case starts with a fresh one.
      EXPECT_EQ(shell::FinderDialog::Current(), finder);
      EXPECT_TRUE(finder->IsShown());
      EXPECT_FALSE(window_->IsEnabled());
      finder->Close();
      ExpectClosed<shell::FinderDialog>();
    }
  }
  // The last search's cleaned extensions stay in the job.
  EXPECT_EQ(shell::ShellWindow().CustomFromExtension, "cr2");
  // The last case had "cr2" and "./", so the second value is empty: the job takes the cleaned
  // texts even when the search ends in a warning.
  EXPECT_EQ(shell::ShellWindow().CustomToExtension, "");
}

// Built on the plain test class because this page runs without a main window. The callback given
// to the page counts how often it reports being finished.
class UninstallPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguageTable();
    shell::Hooks().openWithShell = [this](const std::string& target) { opened_.push_back(target); };
    page_ = new shell::UninstallPage([this] { ++finished_; });
  }
  void TearDown() override {
    // A page that has finished is left alone. One that a test left open must be destroyed here.
    if (!finished_) page_->Destroy();
    // The hook captures this fixture, so it is dropped before the fixture goes away; a later call
    // would reach a dead object.
    shell::Hooks() = {};
    PumpPending();
  }

  shell::UninstallPage* page_ = nullptr;
  int finished_ = 0;
  std::vector<std::string> opened_;
};

TEST_F(UninstallPageTest, OpensCentredWithTheBoxTicked) {
  EXPECT_TRUE(page_->IsShown());
  EXPECT_EQ(page_->GetTitle().utf8_string(), "Uninstall");
  EXPECT_EQ(page_->ToDIP(page_->GetClientSize()), wxSize(300, 100));
  EXPECT_TRUE(page_->VisitBox()->GetValue());
  EXPECT_EQ(page_->VisitBox()->GetLabel().utf8_string(), "Full Uninstall - Visit Uninstall Center");
  EXPECT_EQ(LabelOf(*page_, shell::kUninstallNext), "Next");
  ExpectPlacements(*page_, {{shell::kUninstallNext, {200, 60, 80, 25}}});
  // The box starts at (30, 20), 20 high and at least 250 wide, but never past the window.
  const wxRect box = page_->VisitBox()->GetRect();
  EXPECT_EQ(page_->ToDIP(box.GetPosition()), wxPoint(30, 20));
  EXPECT_EQ(page_->ToDIP(box.height), 20);
  EXPECT_GE(page_->ToDIP(box.width), 250);
  // GetRight is the last pixel inside the box, so a box from 30 that is 270 wide ends at 299 and
  // still fits.
  EXPECT_LE(page_->ToDIP(box.GetRight()), 300);
  // Centred on the display that holds the page, whose origin is not zero on every monitor, hence
  // screen.x and screen.y in the sums.
  const wxRect screen = wxDisplay(page_).GetGeometry();
  const wxPoint centre = page_->GetScreenRect().GetPosition() + page_->GetSize() / 2;
  EXPECT_LE(std::abs(centre.x - (screen.x + screen.width / 2)), 1);
  EXPECT_LE(std::abs(centre.y - (screen.y + screen.height / 2)), 1);
}

TEST_F(UninstallPageTest, NextWithTheBoxTickedOpensTheUninstallPage) {
  Click(page_, shell::kUninstallNext);
  EXPECT_EQ(opened_, std::vector<std::string>{shell::UninstallPageAddress()});
  // Exactly one report: opening the page and closing the window must not each count as finishing.
  EXPECT_EQ(finished_, 1);
}

TEST_F(UninstallPageTest, NextWithTheBoxClearOrClosingOnlyFinishes) {
  // With the box clear, Next ends the page just as the close box does, with nothing opened.
  page_->VisitBox()->SetValue(false);
  Click(page_, shell::kUninstallNext);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(finished_, 1);
}

TEST_F(UninstallPageTest, TheCloseBoxFinishesWithoutOpeningAnything) {
  page_->Close();
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(finished_, 1);
}

// The -U window of velinxcmd, from outside: it appears, and closing it ends the process.
TEST(UninstallOption, OpensAWindowThatTheCloseBoxEnds) {
  // Connected before the child starts, so a display problem ends the test without leaving a
  // process behind.
  ForeignWindows windows;
  ASSERT_TRUE(windows.Ready());
  ChildProcess child(RV_VELINXCMD, {"-U"});
  ASSERT_GT(child.Pid(), 0);
  const unsigned long window = windows.WaitForWindowOf(child.Pid(), 20000);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(windows.Title(window), "Uninstall");
  // A wait of 0 just polls, and -1 means the process is still running. This shows that the later
  // exit comes from the close request.
  EXPECT_EQ(child.WaitForExit(0), -1);  // still waiting for the user
  ASSERT_TRUE(windows.RequestClose(window));
  EXPECT_EQ(child.WaitForExit(20000), 0);
}

// The defaults describe an unreadable file: width 0 and flat, so a missing or broken picture fails
// the checks without a separate error value.
struct Picture {
  unsigned width = 0;
  unsigned height = 0;
  bool flat = true;  // one colour only
};

Picture ReadJpeg(const std::string& path) {
  Picture picture;
  // The type is read from the file's content, so another format saved under a JPEG name is
  // refused.
  if (FreeImage_GetFileType(path.c_str(), 0) != FIF_JPEG) return picture;
  FIBITMAP* image = FreeImage_Load(FIF_JPEG, path.c_str(), 0);
  if (!image) return picture;
  picture.width = FreeImage_GetWidth(image);
  picture.height = FreeImage_GetHeight(image);
  RGBQUAD first{}, other{};
  FreeImage_GetPixelColor(image, 0, 0, &first);
  // Compares every third pixel in both directions with pixel (0, 0) and stops at the first clear
  // difference. A gap below 16 in all three channels counts as equal, which absorbs JPEG noise:
  // 200 against 190 is the same colour, 200 against 240 is not.
  for (unsigned y = 0; y < picture.height && picture.flat; y += 3)
    for (unsigned x = 0; x < picture.width && picture.flat; x += 3) {
      FreeImage_GetPixelColor(image, x, y, &other);
      picture.flat = std::abs(other.rgbRed - first.rgbRed) < 16 && std::abs(other.rgbGreen - first.rgbGreen) < 16 &&
                     std::abs(other.rgbBlue - first.rgbBlue) < 16;
    }
  // Reached on every path once the image has loaded, because the loops end through their
  // conditions and not by returning.
  FreeImage_Unload(image);
  return picture;
}

TEST(ScreenshotOption, WritesTheWindowAndACopy180Wide) {
  struct Case {
    const char* name;
    bool folderArgument;  // else -T alone, run in the scratch folder
  };
  for (const Case& c : {Case{"named folder", true}, Case{"working folder", false}}) {
    SCOPED_TRACE(c.name);
    // A new folder per case, so pictures from the first cannot satisfy the second.
    ScratchDir scratch;
    const std::vector<std::string> args =
        c.folderArgument ? std::vector<std::string>{"-T", scratch.path()} : std::vector<std::string>{"-T"};
    // The last argument is the child's working folder. It is set to the scratch folder when -T
    // stands alone, since the pictures then go there.
    const ProcessResult run = RunProcess(RV_VELINXCMD, args, {}, c.folderArgument ? std::string() : scratch.path());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const Picture whole = ReadJpeg(scratch / shell::kScreenshotName);
    const Picture reduced = ReadJpeg(scratch / shell::kReducedScreenshotName);
    // Stops here if the picture could not be read, before its zero width reaches the height
    // calculation below.
    ASSERT_GT(whole.width, 0u);
    EXPECT_GE(whole.width, 510u);
    EXPECT_GE(whole.height, 260u);
    EXPECT_FALSE(whole.flat);
    EXPECT_EQ(reduced.width, 180u);
    // Derived from the size actually written, so the check holds whatever size the window gets, as
    // long as the proportions are kept.
    EXPECT_EQ(reduced.height, static_cast<unsigned>(shell::ReducedScreenshotHeight(whole.width, whole.height)));
  }
}

TEST(ScreenshotOption, WritesNothingForAMissingFolder) {
  ScratchDir scratch;
  const std::string missing = scratch / "missing/";
  // Run inside the scratch folder so that a fallback to the working folder would leave pictures
  // where the last two checks look.
  const ProcessResult run = RunProcess(RV_VELINXCMD, {"-T", missing}, {}, scratch.path());
  // A missing folder is not reported through the exit code; the absent files are the sole evidence
  // here.
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_FALSE(FileExists(missing));
  EXPECT_FALSE(FileExists(scratch / shell::kScreenshotName));
  EXPECT_FALSE(FileExists(scratch / shell::kReducedScreenshotName));
}

}  // namespace
}  // namespace rv::test
