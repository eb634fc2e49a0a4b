#pragma once
// The window layer's view of the pictures: what the pictures and themes code
// (shell/core/pictures.h, shell/core/theme.h) holds as PNG bytes, as wxBitmaps. When a
// picture is missing (no pictures code linked, or an empty number) a plain stand-in of the
// right size is drawn, so that every control always gets a bitmap.
#include <wx/bitmap.h>

#include <map>
#include <string>

namespace rv::shell {

// At start-up, before the main window exists: the built-in pictures, the theme list and
// the theme named by UiTheme.
void LoadShellPictures();

// Picture "name" of MenuIcons, 16 x 16.
wxBitmap MenuBitmap(const std::string& name);
// Picture "name" of ToolBarIcons at pixelSize (IconSize(UiSize)).
wxBitmap ToolBarBitmap(const std::string& name, int pixelSize);
// Picture "name" of ButtonImages ("Convert": 64 x 64).
wxBitmap ButtonBitmap(const std::string& name);
// The icon pixels of a UiSize code.
int IconPixels(int uiSize);
// The installed themes (key -> display name), empty without the themes code.
std::map<std::string, std::string> InstalledThemeNames();

}  // namespace rv::shell
