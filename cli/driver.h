#pragma once
// The command-line face of the converter.
#include <optional>
#include <string>
#include <vector>

namespace rv {

// Exit codes of a command-line run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNothingConverted = 1;
inline constexpr int kExitError = 2;

// Runs a command line; returns the exit code, or nothing when the window must open.
// programPath is argv[0]: the help shows its file name.
std::optional<int> RunCommandLine(const std::string& programPath, const std::vector<std::string>& params);

// The 36 lines of the help reply for a program name.
std::vector<std::string> HelpLines(const std::string& programName);

}  // namespace rv
