#pragma once
// The worker's console lines. Tests may redirect them.
#include <functional>
#include <string_view>

namespace rv {

// Writes the line and "\n" to stdout and flushes; thread-safe.
void PrintLine(std::string_view line);

// When set, PrintLine hands each line (without "\n") to this sink instead of stdout.
std::function<void(std::string_view)>& ConsoleSinkForTests();

}  // namespace rv
