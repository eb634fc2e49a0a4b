// The preferences dialog on a real (virtual) display, driven through its event handlers.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/odcombo.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/core/window_state.h"
#include "formats/format_tables.h"
#include "settings/config_file.h"
#include "settings/strict_values.h"
#include "shell/preferences/core/page_layout.h"
#include "shell/preferences/core/preferences_values.h"
#include "shell/preferences/preferences_window.h"
#include "shell/window/window_support.h"
#include "text/language_table.h"

namespace rv {
namespace {

using test::PumpPending;
using test::PumpUntil;

// Binary mode keeps the bytes as they are, so the result can be compared exactly with
// SettingsFileText. A file that cannot be opened gives an empty string, the same as an empty file,
// so absence has to be tested with std::filesystem::exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own folder, settings, window state and links, all handed to the dialog by
// Open(). A test prepares settings_ and window_ first, opens the dialog, changes controls through
// the helpers, then looks at the records or the written file. The links stand in for the nested
// prompts and pickers, so no second window waits for a user.
class PreferencesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the name has to be a writable array and not a pointer
    // to a literal.
    char name[] = "/tmp/velinx-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = std::string(name) + "/";
    LoadLanguageTable();
    FillOutputFormatTable();
    ResetSettings(settings_, false);
    // Saving goes to this path, so whatever a test stores lands in the temporary folder and
    // disappears with it in TearDown.
    settings_.ConfigPath = folder_ + "config.ini";
    // std::map sorts by key, so "flat" comes before "handdrawn" although it is written second. The
    // theme test relies on that when it picks index 0.
    links_.themes = [] { return std::map<std::string, std::string>{{"handdrawn", "Hand-drawn"}, {"flat", "Flat"}}; };
    // The lambdas read the fixture's fields when they are called, so a test can set answer_,
    // colour_ or font_ after Open(), as long as it does so before pressing the button.
    links_.ask = [this](wxWindow*, const wxString&, const wxString&) { ++questions_; return answer_; };
    links_.chooseColour = [this](wxWindow*, const wxColour&) { return colour_; };
    links_.chooseFont = [this](wxWindow*, const wxString&, int) { return font_; };
    links_.chooseFile = [](wxWindow*, const wxString&, const wxString&, const wxString&) { return std::nullopt; };
  }

  void TearDown() override {
    // Destroy() on a top-level window defers the deletion, and pumping the events afterwards lets
    // it happen while settings_, window_ and links_ still exist.
    if (dialog_) dialog_->Destroy();
    PumpPending();
    std::filesystem::remove_all(folder_);
  }

  // Shows the dialog without a modal loop, so the test keeps control and can call its methods
  // directly. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
  // value.
  PreferencesDialog& Open() {
    dialog_ = new PreferencesDialog(nullptr, settings_, window_, links_);
    dialog_->Show();
    EXPECT_TRUE(PumpUntil([&] { return dialog_->IsShownOnScreen(); }));
    return *dialog_;
  }

  // Looks a control up by its window name, in the whole dialog or just below the given window. A
  // missing name and a control of another class both end as a null pointer, and both are reported
  // as a failure carrying the name.
  template <typename T>
  T* Control(const char* name, wxWindow* within = nullptr) {
    auto* found = dynamic_cast<T*>(wxWindow::FindWindowByName(name, within ? within : dialog_));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // Delivers an event of the control's kind to the handlers bound on it.
  static void Send(wxWindow* control, wxEventType type, int selection = 0) {
    // The id and the event object let a handler tell which control the event came from, and the
    // integer is what it reads as the selection.
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(selection);
    // The handlers run before this call returns, so their effect can be checked on the next line
    // without pumping events.
    control->ProcessWindowEvent(event);
  }
  // SetSelection sends no event of its own, so the choice event has to follow or the dependent
  // rows would not react.
  void Choose(const char* field, int index) {
    auto* list = Control<wxChoice>(field);
    list->SetSelection(index);
    Send(list, wxEVT_CHOICE, index);
  }
  // Both classes take the value as text through their own overload, hence the casts. Passing text
  // rather than a number lets a test enter letters or numbers outside the range.
  void Type(wxSpinCtrlBase* spin, const char* text) {
    if (auto* whole = dynamic_cast<wxSpinCtrl*>(spin)) whole->SetValue(text);
    else dynamic_cast<wxSpinCtrlDouble*>(spin)->SetValue(text);
    Send(spin, wxEVT_TEXT);
  }
  // Looks for a plain wxWindow, so it works for whatever class the button has. The event goes
  // straight to the handlers, without a click and without regard to whether the button is enabled.
  void Press(const char* name) { Send(Control<wxWindow>(name), wxEVT_BUTTON); }
  // A closed dialog is hidden but not yet deleted, which is why tests can still read its return
  // code afterwards.
  bool Closed() const { return !dialog_->IsShown(); }

  // The dialog's own records: the process-wide ones belong to the module's copy of the core.
  Settings settings_;
  shell::WindowState window_;
  std::string folder_;
  PreferencesLinks links_;
  // The toolkit deletes the dialog after Destroy(), not the fixture. A test that destroys it must
  // set this to nullptr or open another one, or TearDown would destroy it a second time.
  PreferencesDialog* dialog_ = nullptr;
  bool answer_ = false;
  int questions_ = 0;
  std::optional<wxColour> colour_;
  std::optional<ChosenFont> font_;
};

TEST_F(PreferencesWindowTest, OpensOnTheRequestedTabOnce) {
  window_.PreferencesTab = kOutputPage;  // "Output Format Options"
  const struct {
    int page;
    const char* title;
  } openings[] = {{kOutputPage, "Output"}, {0, "General"}};  // then "Preferences"
  for (const auto& expected : openings) {
    PreferencesDialog& d = Open();
    EXPECT_EQ(d.CurrentPage(), expected.page);
    EXPECT_EQ(d.HeaderTitle(), expected.title);
    // Opening uses the request up. The second pass sets no tab and therefore lands on page 0,
    // "General".
    EXPECT_EQ(window_.PreferencesTab, 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(d.PagePanel(i)->IsShown(), i == expected.page) << i;
    d.Cancel();
    d.Destroy();
    dialog_ = nullptr;
  }
}

TEST_F(PreferencesWindowTest, PageListSwitchesPages) {
  PreferencesDialog& d = Open();
  wxTreeCtrl* list = d.PageList();
  wxTreeItemIdValue cookie;
  wxTreeItemId item = list->GetFirstChild(list->GetRootItem(), cookie);
  // The first child is page 0, so six steps to the next sibling reach page 6.
  for (int i = 0; i < 6; ++i) item = list->GetNextSibling(item);
  list->SelectItem(item);  // sends the selection events
  EXPECT_EQ(d.CurrentPage(), 6);
  EXPECT_EQ(d.HeaderTitle(), "Frame");
  EXPECT_TRUE(d.PagePanel(6)->IsShown());
  EXPECT_FALSE(d.PagePanel(0)->IsShown());
}

TEST_F(PreferencesWindowTest, ShownModallyAndClosedByEscape) {
  bool modal = false;
  // Queued before the dialog exists, because ShowPreferencesDialog blocks in its modal loop. The
  // loop runs this function, and the Escape it sends is what lets the call return.
  wxTheApp->CallAfter([&] {
    // The dialog is created inside ShowPreferencesDialog, so Open() is not involved and dialog_
    // stays null, leaving TearDown nothing to destroy.
    PreferencesDialog* open = PreferencesDialog::Current();
    modal = open->IsModal();
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(open);
    open->ProcessWindowEvent(escape);
  });
  EXPECT_FALSE(ShowPreferencesDialog(nullptr));
  EXPECT_TRUE(modal);
  EXPECT_EQ(PreferencesDialog::Current(), nullptr);
}

TEST_F(PreferencesWindowTest, FormatPagesShowTheirOnlyEntryAndPanel) {
  PreferencesDialog& d = Open();
  EXPECT_EQ(Control<wxBitmapComboBox>("InputFormat")->GetString(0), "RAW");
  EXPECT_EQ(Control<wxBitmapComboBox>("OutputFormat")->GetString(0), "JPG");
  // The search is limited to the page's own panel, so a window of the same name on another page
  // cannot answer for it.
  EXPECT_TRUE(Control<wxWindow>("raw", d.PagePanel(2))->IsShown());
  EXPECT_FALSE(Control<wxWindow>("tiff", d.PagePanel(2))->IsShown());
  EXPECT_TRUE(Control<wxWindow>("jpg", d.PagePanel(kOutputPage))->IsShown());
  EXPECT_FALSE(Control<wxWindow>("png", d.PagePanel(kOutputPage))->IsShown());
  EXPECT_EQ(Control<wxChoice>("JpgBpp")->GetCount(), 3u);  // Auto, 8, 24
}

TEST_F(PreferencesWindowTest, SpinBoxTextIsClampedIntoBothControls) {
  PreferencesDialog& d = Open();
  // Value is the number the row holds after clamping, slider the position that belongs to it. "75"
  // goes down to the upper end 50, "abc" counts as the lowest value 1, and "-300" becomes -100,
  // which is slider position 0 because that slider starts at -100.
  const struct {
    const char* field;
    const char* text;
    int value;
    int slider;
    const char* shown;  // nullptr: the toolkit's numeric entry already drops letters
  } cases[] = {{"OutFoldersNumber", "75", 50, 50, "50"},   {"OutFoldersNumber", "abc", 1, 1, nullptr},
               {"JpgQuality", "150", 100, 100, "100"},     {"ImageBrightness", "-300", -100, 0, "-100"},
               {"ImageRotation", "90", 90, 90, "90"}};
  for (const auto& c : cases) {
    auto* spin = Control<wxSpinCtrl>(c.field);
    Type(spin, c.text);
    EXPECT_EQ(d.Row(c.field)->Value(), c.value) << c.field << " " << c.text;
    EXPECT_EQ(Control<wxSlider>((std::string(c.field) + ".slider").c_str())->GetValue(), c.slider) << c.text;
    if (c.shown) {
      EXPECT_EQ(spin->GetTextValue(), c.shown) << c.field << " " << c.text;
      EXPECT_EQ(spin->GetValue(), c.value) << c.field << " " << c.text;
    }
  }
  // The last text typed into each field counts, so OutFoldersNumber is stored as 1 from "abc" and
  // not as 50 from the case before it.
  d.ApplyPreferences();
  EXPECT_EQ(settings_.OutFoldersNumber, 1);
  EXPECT_EQ(settings_.JpgQuality, 100);
  EXPECT_EQ(settings_.ImageBrightness, -100);
}

// Real wheel turns over the controls of a scrolled page: they scroll the page and leave the
// values alone, unless the control has the keyboard focus.
TEST_F(PreferencesWindowTest, WheelScrollsThePageUnlessTheControlHasTheFocus) {
  // Makes the text watermark panel the visible one, which the wheel needs, since it acts on what
  // lies under the pointer.
  settings_.DoWatermark = 1;
  window_.PreferencesTab = 7;
  PreferencesDialog& d = Open();
  ASSERT_EQ(d.HeaderTitle(), "Watermark");
  auto* page = dynamic_cast<wxScrolledWindow*>(Control<wxWindow>("watermark-text"));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return page->IsShownOnScreen(); }));
  wxUIActionSimulator mouse;
  // The ASSERTs leave just this lambda and not the test, and they compile because it returns
  // nothing.
  const auto turnOver = [&](wxWindow* control) {
    mouse.MouseMove(control->GetScreenRect().GetLeftTop() + wxPoint(20, 10));
    // The pointer moves asynchronously. A wheel turn sent before it has arrived would go to
    // whatever lay under the old position.
    ASSERT_TRUE(PumpUntil([&] { return control->GetScreenRect().Contains(wxGetMousePosition()); }));
    ASSERT_TRUE(test::TurnWheel(true));
  };
  // Control name, row field: a font list, a text field, a spin box, a slider, a list.
  const std::pair<const char*, const char*> controls[] = {{"Font", "Font"},
                                                          {"FontSize", "FontSize"},
                                                          {"TextOpacity", "TextOpacity"},
                                                          {"TextOpacity.slider", "TextOpacity"},
                                                          {"FontStyle", "FontStyle"}};
  for (const auto& [name, field] : controls) {
    SCOPED_TRACE(name);
    wxWindow* control = Control<wxWindow>(name);
    // The control near the top of the view, with room to scroll on.
    page->Scroll(0, 0);
    // Scroll() counts in units, here taken as 10 pixels, and 40 pixels are left above the control.
    // A control at y 240 gives (240 - 40) / 10 = 20, and one at y 25 stays at 0 thanks to the max.
    const int start = std::max(0, page->CalcUnscrolledPosition(control->GetPosition()).y - 40) / 10;
    page->Scroll(0, start);
    PumpPending();
    const int before = d.Row(field)->Value();
    const std::string key = d.Row(field)->Key();
    // Puts the focus somewhere else for certain, since a control that had it would keep the wheel
    // turn for itself.
    d.PageList()->SetFocus();
    turnOver(control);
    // Waiting for the scroll first shows that the turn has been handled. Comparing the values
    // earlier could pass just because nothing had happened yet.
    EXPECT_TRUE(PumpUntil([&] { return page->GetViewStart().y > start; })) << "the page did not scroll";
    EXPECT_EQ(d.Row(field)->Value(), before);
    EXPECT_EQ(d.Row(field)->Key(), key);
  }
  // With the focus the turn is the control's own.
  for (const char* name : {"TextOpacity", "FontStyle"}) {
    SCOPED_TRACE(name);
    wxWindow* control = Control<wxWindow>(name);
    page->Scroll(0, 0);
    page->Scroll(0, std::max(0, page->CalcUnscrolledPosition(control->GetPosition()).y - 40) / 10);
    PumpPending();
    const int before = d.Row(name)->Value();
    control->SetFocus();
    // The focus change is confirmed before the wheel turns, otherwise the turn might still scroll
    // the page.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == control; }));
    turnOver(control);
    EXPECT_TRUE(PumpUntil([&] { return d.Row(name)->Value() != before; })) << "the control ignored the wheel";
  }
}

// The custom timestamp in one "yyyy/mm/dd hh:mm" field; a text that is no stamp keeps it.
TEST_F(PreferencesWindowTest, CustomTimestampIsOneYearMonthDayHourMinuteField) {
  settings_.FileTimestamp = 2;
  // This is 2023-11-14 22:15:23 UTC. The field shows no seconds, so the 23 are dropped from the
  // display.
  settings_.CustomTimestamp = 1700000123;
  Open();
  auto* field = Control<wxTextCtrl>("CustomTimestamp");
  EXPECT_EQ(field->GetValue(), "2023/11/14 22:15");
  // ChangeValue sends no text event, so the new stamp reaches the settings through
  // ApplyPreferences reading the field.
  field->ChangeValue("2026/12/21 11:48");
  dialog_->ApplyPreferences();
  EXPECT_EQ(settings_.CustomTimestamp, SecondsFromStamp({2026, 12, 21, 11, 48, 0}));
  dialog_->Destroy();
  PumpPending();

  Open();
  field = Control<wxTextCtrl>("CustomTimestamp");
  EXPECT_EQ(field->GetValue(), "2026/12/21 11:48");
  // The day and the time are missing, so this is no stamp and the one stored by the first dialog
  // has to survive.
  field->ChangeValue("2026/12/");
  dialog_->ApplyPreferences();
  EXPECT_EQ(settings_.CustomTimestamp, SecondsFromStamp({2026, 12, 21, 11, 48, 0}));
}

// Letters leave the numeric box empty; once the focus moves on it shows the clamped number.
TEST_F(PreferencesWindowTest, ABoxLeftWithBadTextShowsItsClampedNumber) {
  Open();
  auto* spin = Control<wxSpinCtrl>("OutFoldersNumber");
  // The first three texts hold no number and the last one is above the range. The expected number
  // is taken from the row itself, so this test checks that box, slider and row agree, not which
  // value was chosen.
  for (const char* text : {"abc", "", "-", "75"}) {
    SCOPED_TRACE(text);
    Type(spin, text);
    const int value = dialog_->Row("OutFoldersNumber")->Value();
    // A made-up focus loss reaches the handler without the box ever having had the real focus.
    wxFocusEvent lost(wxEVT_KILL_FOCUS, spin->GetId());
    lost.SetEventObject(spin);
    spin->ProcessWindowEvent(lost);
    // Lets work that was queued by the focus change finish before the box is read.
    PumpPending();
    EXPECT_EQ(spin->GetTextValue(), wxString::Format("%d", value));
    EXPECT_EQ(spin->GetValue(), value);
    EXPECT_EQ(Control<wxSlider>("OutFoldersNumber.slider")->GetValue(), value);
  }
}

// Every unit list is wide enough for its longest item, and its row still ends where the others do.
TEST_F(PreferencesWindowTest, UnitListsShowTheirLongestText) {
  Open();
  int lists = 0;
  for (const char* name : {"ImageWidth.unit", "ImageHeight.unit", "FontSize.unit", "TextXOffset.unit"}) {
    auto* list = dynamic_cast<wxChoice*>(wxWindow::FindWindowByName(name, dialog_));
    // A name without a wxChoice is passed over. The counter checked at the end keeps the test from
    // succeeding with no list measured at all.
    if (!list) continue;
    SCOPED_TRACE(name);
    ++lists;
    int widest = 0;
    for (unsigned i = 0; i < list->GetCount(); ++i) widest = std::max(widest, list->GetTextExtent(list->GetString(i)).x);
    // The text, and the drop-down arrow beside it.
    EXPECT_GE(list->GetSize().x, widest + 24) << list->GetSize().x << " for " << widest;
    // GetRight() is the last pixel inside the rectangle, so one is added to get the outer edge. A
    // list at x 340 that is 70 wide has its right at 409 and ends at 410.
    EXPECT_EQ(list->GetRect().GetRight() + 1, 410);
    // Cuts the suffix off to find the number field of the same row: "FontSize.unit" becomes
    // "FontSize".
    const wxWindow* field = wxWindow::FindWindowByName(wxString(name).BeforeLast('.'), dialog_);
    ASSERT_NE(field, nullptr);
    // With both edges inclusive, this leaves at least 4 free pixels. A field whose last pixel is
    // 334 fits a list that starts at 339.
    EXPECT_LE(field->GetRect().GetRight(), list->GetRect().GetLeft() - 5);
  }
  EXPECT_GT(lists, 0);
}

// The slider position is the value plus 100, so -30 is shown at 70. In the other direction,
// position 150 gives 150 - 100 = 50 in the spin box.
TEST_F(PreferencesWindowTest, BrightnessSliderIsOffsetByHundred) {
  settings_.ImageBrightness = -30;
  Open();
  auto* slider = Control<wxSlider>("ImageBrightness.slider");
  EXPECT_EQ(slider->GetValue(), 70);
  slider->SetValue(150);
  Send(slider, wxEVT_SLIDER);
  EXPECT_EQ(Control<wxSpinCtrl>("ImageBrightness")->GetValue(), 50);
}

TEST_F(PreferencesWindowTest, GammaShowsTwoDecimals) {
  settings_.ImageGamma = 2.2f;
  PreferencesDialog& d = Open();
  auto* spin = Control<wxSpinCtrlDouble>("ImageGamma");
  auto* slider = Control<wxSlider>("ImageGamma.slider");
  EXPECT_EQ(spin->GetTextValue(), "2.20");
  EXPECT_EQ(slider->GetValue(), 220);
  const struct {
    const char* text;
    const char* shown;
    int slider;
  } cases[] = {{"0", "0.01", 1}, {"12", "9.99", 999}, {"1.5", "1.50", 150}};
  // The slider holds the gamma times 100. "0" is raised to 0.01 and gives 1, "12" is lowered to
  // 9.99 and gives 999, and "1.5" is padded to "1.50" and gives 150.
  for (const auto& c : cases) {
    Type(spin, c.text);
    EXPECT_EQ(spin->GetTextValue(), c.shown) << c.text;
    EXPECT_EQ(slider->GetValue(), c.slider) << c.text;
  }
  d.ApplyPreferences();
  EXPECT_FLOAT_EQ(settings_.ImageGamma, 1.5f);
  // The test never sets this flag itself. Applying a changed gamma switches it on, whereas the
  // test that leaves the colour values alone expects 0.
  EXPECT_EQ(settings_.DoImageColorCorrection, 1);
}

TEST_F(PreferencesWindowTest, RawLoadAsEnablesItsRows) {
  Open();
  // The order moves back and forth between the modes, so rows have to be switched off again as
  // well as on: sizes is true for 1, false for 5, and true again for the final 2.
  const struct {
    int index;
    bool sizes, tone;
  } cases[] = {{1, true, false}, {5, false, true}, {0, false, false}, {3, false, false}, {2, true, false}};
  for (const auto& c : cases) {
    Choose("RawLoadAs", c.index);
    // The label and the unit list are separate windows, so each has to follow the state of its
    // row's field.
    for (const char* name : {"RawHeaderSize", "RawHeaderSize.unit", "RawHeaderSize.label", "RawImageWidth",
                             "RawImageHeight.unit"})
      EXPECT_EQ(Control<wxWindow>(name)->IsEnabled(), c.sizes) << c.index << " " << name;
    EXPECT_EQ(Control<wxWindow>("RawToneMapping")->IsEnabled(), c.tone) << c.index;
    EXPECT_EQ(Control<wxWindow>("RawToneMapping.label")->IsEnabled(), c.tone) << c.index;
    EXPECT_EQ(Control<wxWindow>("RawBrightness")->IsEnabled(), c.index == 0 || c.index == 3) << c.index;
    EXPECT_EQ(Control<wxWindow>("RawLook")->IsEnabled(), c.index == 0 || c.index >= 3) << c.index;
    for (const char* name : {"PreviewMinSize", "PreviewCopy"})
      EXPECT_EQ(Control<wxWindow>(name)->IsEnabled(), c.index == 0) << c.index << " " << name;
  }
  // Nine rows: the last one still lies inside the panel.
  wxWindow* last = Control<wxWindow>("PreviewCopy");
  // The lower edge of the last row is measured against the client height of its parent. A row
  // added without enlarging the panel would be cut off and fail here.
  EXPECT_LE(last->GetPosition().y + last->GetSize().y, last->GetParent()->GetClientSize().y);
}

TEST_F(PreferencesWindowTest, ListsAndCheckBoxesGovernTheirRows) {
  settings_.DoWatermark = 1;
  PreferencesDialog& d = Open();
  wxWindow* watermark = d.PagePanel(7);
  EXPECT_TRUE(Control<wxWindow>("watermark-text", watermark)->IsShown());
  EXPECT_FALSE(Control<wxWindow>("TextScale", watermark)->IsShown());  // "Fixed" size only
  // Choosing 2 swaps the text panel for the image panel, and choosing 0 hides the image panel as
  // well.
  Choose("DoWatermark", 2);
  EXPECT_FALSE(Control<wxWindow>("watermark-text", watermark)->IsShown());
  EXPECT_TRUE(Control<wxWindow>("watermark-image", watermark)->IsShown());
  Choose("DoWatermark", 0);
  EXPECT_FALSE(Control<wxWindow>("watermark-image", watermark)->IsShown());

  EXPECT_FALSE(Control<wxWindow>("ImageRotation")->IsEnabled());
  auto* rotate = Control<wxCheckBox>("DoImageRotation");
  rotate->SetValue(true);
  // Like the lists, a check box changed from code sends no event, so the rows it governs need this
  // one.
  Send(rotate, wxEVT_CHECKBOX);
  EXPECT_TRUE(Control<wxWindow>("ImageRotation.slider")->IsEnabled());
  EXPECT_FALSE(Control<wxWindow>("CustomTimestamp")->IsEnabled());
  Choose("FileTimestamp", 2);
  EXPECT_TRUE(Control<wxWindow>("CustomTimestamp")->IsEnabled());
  EXPECT_FALSE(Control<wxWindow>("KeepSubfolders")->IsShown());
}

TEST_F(PreferencesWindowTest, OkStoresEveryPageAndWritesConfig) {
  settings_.Language = "de";
  settings_.JpgBpp = 16;  // not a JPG depth: comes back as 0
  settings_.CustomTimestamp = 1700000123;  // through the date and time pickers unchanged
  PreferencesDialog& d = Open();
  Type(Control<wxSpinCtrl>("JpgQuality"), "80");
  Control<wxTextCtrl>("WatermarkText")->ChangeValue("  \tHello\r\n");
  Control<wxTextCtrl>("SolidLeft")->ChangeValue("12");
  Choose("ImageResizeAlgorithm", 5);
  Choose("UiSize", 0);
  colour_ = wxColour(0x1A, 0x2B, 0x3C);
  // The picker link hands back colour_, so the colour must be set before the press. The field then
  // holds six upper-case hex digits without a leading sign.
  Press("SolidTopColor.button");
  EXPECT_EQ(Control<wxTextCtrl>("SolidTopColor")->GetValue(), "1A2B3C");
  d.ApplyPreferences();
  EXPECT_TRUE(Closed());
  EXPECT_EQ(d.GetReturnCode(), wxID_OK);
  EXPECT_EQ(window_.InterfaceRefresh, 2);  // icon size only

  // Read back from the disk into fresh settings, so these checks prove what was written and not
  // just what the dialog left in memory.
  Settings saved;
  LoadSettings(saved, settings_.ConfigPath);
  EXPECT_EQ(saved.Language, "en");
  EXPECT_EQ(saved.JpgQuality, 80);
  // The blanks, tab and line end around the typed text are trimmed, and "Hello" is what remains.
  EXPECT_EQ(saved.WatermarkText, "Hello");
  EXPECT_EQ(saved.SolidLeft, 12);
  EXPECT_EQ(saved.SolidTopColor, "1A2B3C");
  EXPECT_EQ(saved.ImageResizeAlgorithm, 5);
  EXPECT_EQ(saved.UiSize, 0);
  EXPECT_EQ(saved.JpgBpp, 0);
  // The field shows whole minutes, yet the 23 seconds are kept because its text was not edited. A
  // stamp rebuilt from the text would be 1700000100.
  EXPECT_EQ(saved.CustomTimestamp, 1700000123);
  EXPECT_EQ(saved.DoImageColorCorrection, 0);
  // The file must match the text made from the settings in memory byte for byte, which covers the
  // fields not checked one by one above.
  EXPECT_EQ(ReadAll(settings_.ConfigPath), SettingsFileText(settings_));
}

TEST_F(PreferencesWindowTest, AdvancedPageSetsRecursionAndJobs) {
  settings_.Jobs = 3;
  PreferencesDialog& d = Open();
  // By the toolkit's own type information: the class is the toolkit's, not this binary's.
  auto* jobs = wxDynamicCast(wxWindow::FindWindowByName("Jobs", dialog_), wxOwnerDrawnComboBox);
  ASSERT_NE(jobs, nullptr);
  // The list runs from 0 to the highest allowed value, hence one entry more than that value. Index
  // and number of jobs are the same, with 0 shown as "Automatic".
  ASSERT_EQ(jobs->GetCount(), static_cast<unsigned>(HighestValue(*FindField("Jobs")) + 1));
  EXPECT_EQ(jobs->GetString(0).utf8_string(), "Automatic");
  EXPECT_EQ(jobs->GetString(4).utf8_string(), "4");
  EXPECT_EQ(jobs->GetSelection(), 3);
  EXPECT_FALSE(Control<wxCheckBox>("Recursive")->GetValue());
  // Below the hidden "Keep Subfolders" row, still inside the page.
  const wxWindow* page = d.PagePanel(8);
  EXPECT_LE(jobs->GetPosition().y + jobs->GetSize().y, page->GetClientSize().y);
  // Opened, the list is a few rows high and scrolls, not as high as the screen.
  jobs->ShowPopup();
  ASSERT_TRUE(PumpUntil([&] { return jobs->IsPopupShown(); }));
  EXPECT_LE(jobs->GetPopupWindow()->GetSize().y, jobs->FromDIP(220));
  // Makes sure the height limit matters: all entries at one character height each would need more
  // than 220 units, so a popup within the limit has to scroll.
  EXPECT_GT(jobs->GetCount() * static_cast<unsigned>(jobs->GetCharHeight()), static_cast<unsigned>(jobs->FromDIP(220)));
  jobs->Dismiss();
  jobs->SetSelection(0);
  Send(jobs, wxEVT_COMBOBOX, 0);
  Control<wxCheckBox>("Recursive")->SetValue(true);
  d.ApplyPreferences();
  Settings saved;
  LoadSettings(saved, settings_.ConfigPath);
  EXPECT_EQ(saved.Jobs, 0);
  EXPECT_EQ(saved.Recursive, 1);
  EXPECT_NE(ReadAll(settings_.ConfigPath).find("[Extensions]"), std::string::npos);
}

// The new rows keep to the settings table's range: the jobs list ends at its end (a number
// beyond it, which config.ini never gives, is shown as the end), and a typed preview size
// above the range is stored as the largest one.
TEST_F(PreferencesWindowTest, NewRowsKeepToTheTablesRange) {
  // The limit is taken from the settings table and not written out, so the test follows if the
  // table's range changes.
  const int32_t most = HighestValue(*FindField("Jobs"));
  settings_.Jobs = most + 1000;
  PreferencesDialog& d = Open();
  auto* jobs = wxDynamicCast(wxWindow::FindWindowByName("Jobs", dialog_), wxOwnerDrawnComboBox);
  ASSERT_NE(jobs, nullptr);
  EXPECT_EQ(jobs->GetString(static_cast<unsigned>(jobs->GetSelection())).utf8_string(), std::to_string(most));
  Control<wxTextCtrl>("PreviewMinSize")->ChangeValue("99999999");
  d.ApplyPreferences();
  // The out-of-range number is replaced on applying although nobody touched the list, because the
  // entry it was shown as is what gets stored.
  EXPECT_EQ(settings_.Jobs, most);
  EXPECT_EQ(settings_.PreviewMinSize, HighestValue(*FindField("PreviewMinSize")));
}

TEST_F(PreferencesWindowTest, OkWithAnotherThemeRebuildsEverything) {
  Open();
  Choose("UiTheme", 0);  // "flat" sorts first
  Choose("UiSize", 1);
  dialog_->ApplyPreferences();
  EXPECT_EQ(settings_.UiTheme, "flat");
  // The theme change decides the result: 1 is reported although a size was chosen as well, while a
  // change of the icon size alone gives 2.
  EXPECT_EQ(window_.InterfaceRefresh, 1);
}

TEST_F(PreferencesWindowTest, CancelKeepsAllButExtendedLists) {
  // The file is written first, so there is something to compare when checking that Cancel leaves
  // it alone.
  SaveSettings(settings_, settings_.ConfigPath);
  const std::string fileBefore = ReadAll(settings_.ConfigPath);
  // A copy from before the dialog opens. The two list additions made further down are the only
  // differences allowed after Cancel.
  Settings expected = settings_;
  PreferencesDialog& d = Open();
  Type(Control<wxSpinCtrl>("OutFoldersNumber"), "9");
  Choose("DoFrame", 1);
  Control<wxTextCtrl>("FilenameMask")->ChangeValue("%filename%");
  colour_ = wxColour(0x1A, 0x2B, 0x3C);
  Press("FontColor.button");
  // The picked colour was not in the list, so it is added as a new entry and selected at once.
  EXPECT_EQ(Control<wxBitmapComboBox>("FontColor")->GetStringSelection(), "Color #1A2B3C");
  // Fonts is a comma-separated list, so the comma is removed from the name and "Noto, Sans" is
  // kept as "Noto Sans". Size and style of the chosen font go into their own fields.
  font_ = ChosenFont{"Noto, Sans", 20, true, false};
  Press("Font.button");
  EXPECT_EQ(Control<wxChoice>("Font")->GetStringSelection(), "Noto Sans");
  EXPECT_EQ(Control<wxTextCtrl>("FontSize")->GetValue(), "20");
  EXPECT_EQ(Control<wxChoice>("FontStyle")->GetSelection(), 1);
  Press("Cancel");
  EXPECT_TRUE(Closed());
  EXPECT_EQ(d.GetReturnCode(), wxID_CANCEL);

  expected.FontColors += ",1A2B3C";
  expected.Fonts += ",Noto Sans";
  EXPECT_EQ(SettingsFileText(settings_), SettingsFileText(expected));
  // The added colour and font live in the settings in memory. Cancel does not write them to the
  // file.
  EXPECT_EQ(ReadAll(settings_.ConfigPath), fileBefore);
}

TEST_F(PreferencesWindowTest, DefaultsAsksThenSavesEveryDefault) {
  settings_.JpgQuality = 42;
  settings_.UiSize = 0;
  PreferencesDialog& d = Open();
  Press("Defaults");  // answered no
  EXPECT_EQ(questions_, 1);
  EXPECT_FALSE(Closed());
  EXPECT_EQ(settings_.JpgQuality, 42);
  // Declining must not even create the file. Reading it would not show this, since a missing file
  // reads as empty text.
  EXPECT_FALSE(std::filesystem::exists(settings_.ConfigPath));

  // The first press left the dialog open, so the same window is asked again, this time with yes as
  // the answer.
  answer_ = true;
  Press("Defaults");
  EXPECT_TRUE(Closed());
  EXPECT_EQ(d.GetReturnCode(), wxID_OK);
  EXPECT_EQ(settings_.JpgQuality, 95);
  EXPECT_EQ(window_.InterfaceRefresh, 2);  // the dialog still showed icon size 0
  EXPECT_EQ(ReadAll(settings_.ConfigPath), SettingsFileText(settings_));
}

}  // namespace
}  // namespace rv
