#pragma once
// Keeping a conversion from writing over its own input.
#include <string>

namespace rv {

// True when output names the input file itself: the same file on disk (also through a
// link) or, for an output not there yet, the same path in another spelling ("./x", "a//x").
bool WouldOverwriteInput(const std::string& input, const std::string& output);

}  // namespace rv
