#pragma once
// The worker's console lines. Tests may redirect them.
#include <functional>
#include <string_view>

namespace rv {

// Writes the line and "\n" to stdout and flushes; thread-safe.
void PrintLine(std::string_view line);

// Writes the line and "\n" to stderr and flushes; thread-safe. For lines that must be seen
// even when standard output is quiet or taken by a pipe.
void PrintErrorLine(std::string_view line);

// When set, PrintLine and PrintErrorLine hand each line (without "\n") to this sink instead.
std::function<void(std::string_view)>& ConsoleSinkForTests();

}  // namespace rv
