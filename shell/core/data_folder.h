#pragma once
// Where the shell's data lives: the themes (gfx/) and the manual.
#include <string>

namespace rv {

// The data folder for an executable folder (ending with "/"): that folder itself inside a
// build tree (it holds CMakeCache.txt), else <folder>/../share/velinx/. Ends with "/".
std::string DataFolderFor(const std::string& executableFolder);
// DataFolderFor(ExecutableFolder()).
std::string DataFolder();
// DataFolder() + "velinx.html".
std::string ManualPath();

}  // namespace rv
