#pragma once
// Theme archives: zip files in the theme folder that hold theme.cfg and PNG pictures, all
// at the top level. theme.cfg is INI-like text with CR LF line ends:
//   [Theme]   Name=<display name>
//   [Buttons] <ButtonImages name>=<picture>
//   [Icons]   <MenuIcons / ToolBarIcons name>=<picture>
// A picture that contains ".png" (any case) is an entry name as written; any other value v
// means the entry v_<pixels>.png (16 for buttons and menu icons, IconSize(UiSize) for the
// toolbar).
#include <map>
#include <string>
#include <string_view>

namespace rv {

// Value of key in section of a theme.cfg text, or "". Section and key match without
// regard to case; the line only has to begin with key; the value is what lies between the
// first and the second "=", trimmed of blanks, tabs, CRs and LFs. A last line without a
// final line break yields "".
std::string ThemeValue(std::string_view text, std::string_view section, std::string_view key);

// Archive entry name of a picture value at a pixel size (see above).
std::string ThemeEntryName(std::string_view value, int pixelSize);

// The theme folder, ending with "/": DataFolder() + "gfx/" unless set otherwise (tests).
// The same folder serves the start-up and every later load.
std::string& ThemeFolder();

// Display name of a theme key: the Name of its theme.cfg, "" when the archive opens but
// names none, the key itself when the archive is missing, empty or not a zip.
std::string ThemeDisplayName(const std::string& key);

// Theme key (archive name without ".zip") -> display name; filled by ListThemes().
const std::map<std::string, std::string>& InstalledThemes();
// The key ListThemes() entered last (directory order), "" when it found none.
const std::string& LastListedTheme();
// Refills InstalledThemes() from every regular file "*.zip" of the theme folder.
void ListThemes();

// Replaces the pictures of the selected tables from the theme named by gSettings.UiTheme.
// A UiTheme whose archive is gone becomes LastListedTheme() when any theme is installed.
// A missing or broken archive, a missing entry or one that is not valid PNG keeps the
// picture that number had.
void LoadTheme(bool buttons, bool menuIcons, bool toolBarIcons);

}  // namespace rv
