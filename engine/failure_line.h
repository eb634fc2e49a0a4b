#pragma once
// The one line a failed file gets on the console.
#include <string>

namespace rv {

// "[ERROR] /path/x.cr2: the file is cut short".
std::string FailureLine(const std::string& input, const std::string& reason);

}  // namespace rv
