#pragma once
// The terminal side of a command-line run: the window title and the pause key.
#include <string_view>

namespace rv {

// Sets the terminal's title with its escape sequence, only when standard output is a terminal.
void SetConsoleTitle(std::string_view title);
// Waits for one key press that produces a character; returns at once when
// standard input is not a terminal.
void WaitForKey();

}  // namespace rv
