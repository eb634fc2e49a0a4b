#pragma once
// The worker's console lines. Tests may redirect them.
#include <functional>
#include <string_view>

namespace rv {

// Writes the line and "\n" to stdout and flushes; thread-safe.
void PrintLine(std::string_view line);

// A line a run shows even when it is quiet ("[ERROR] x.cr2: the file is cut short"): on
// standard output with the status lines, on standard error in a quiet run. Thread-safe.
void PrintAlert(std::string_view line);
void SetQuietRun(bool quiet);

// When set, PrintLine and PrintAlert hand each line (without "\n") to this sink instead.
std::function<void(std::string_view)>& ConsoleSinkForTests();

}  // namespace rv
