#pragma once
// Where the program's own modules (the window, the drawing) are looked for.
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// Beside the program in the build tree, one folder up for the test programs in
// tests/, then the installed library folder.
std::vector<std::string> ModuleSearchPaths(std::string_view fileName);

}  // namespace rv
