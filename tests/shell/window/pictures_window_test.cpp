// The program's pictures where GTK 3 leaves them out by default: in the menus and in the
// message boxes; the desktop's own settings stay as they are.
#include <dlfcn.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statbmp.h>
#include <wx/generic/msgdlgg.h>

#include "shell/window/main_window_fixture.h"

namespace rv::test {
namespace {

template <typename F>
F* Gtk(const char* name) {
  return reinterpret_cast<F*>(dlsym(RTLD_DEFAULT, name));
}

TEST_F(MainWindowTest, MenuPicturesShowWithoutTouchingTheDesktopSetting) {
  const auto alwaysShown = Gtk<int(GtkWidget*)>("gtk_image_menu_item_get_always_show_image");
  const auto settings = Gtk<void*()>("gtk_settings_get_default");
  const auto get = Gtk<void(void*, const char*, ...)>("g_object_get");
  ASSERT_TRUE(alwaysShown && settings && get);
  int pictured = 0;
  wxMenuBar* bar = window_->GetMenuBar();
  for (size_t m = 0; m < bar->GetMenuCount(); ++m)
    for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
      if (item->IsSeparator() || !item->GetBitmap().IsOk()) continue;
      ++pictured;
      EXPECT_TRUE(alwaysShown(item->GetMenuItem())) << item->GetItemLabelText();
    }
  EXPECT_GT(pictured, 10);
  int menuImages = -1;
  get(settings(), "gtk-menu-images", &menuImages, nullptr);
  EXPECT_EQ(menuImages, 0);  // GTK 3's default, left alone
}

// Each kind of box shows its icon and answers like the toolkit's own.
TEST_F(MainWindowTest, MessageBoxesShowTheIconOfTheirKind) {
  for (const long icon : {wxICON_WARNING, wxICON_QUESTION, wxICON_INFORMATION, wxICON_ERROR}) {
    SCOPED_TRACE(icon);
    bool pictured = false;
    wxTheApp->CallAfter([&] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* box = dynamic_cast<wxGenericMessageDialog*>(w);
        if (!box || !box->IsModal()) continue;
        for (wxWindow* child : box->GetChildren())
          if (auto* picture = dynamic_cast<wxStaticBitmap*>(child))
            pictured = pictured || (picture->GetBitmap().IsOk() && picture->GetBitmap().GetWidth() >= 16);
        box->EndModal(wxID_YES);
      }
    });
    EXPECT_EQ(shell::MessageBox("Text", "Title", wxYES_NO | icon, window_), wxYES);
    EXPECT_TRUE(pictured);
  }
}

}  // namespace
}  // namespace rv::test
