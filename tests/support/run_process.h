#pragma once
// Runs a program with arguments and captures its standard output and exit code.
#include <string>
#include <vector>

namespace rv::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;  // only from RunProcessCapturingErrors
};

// stdin is /dev/null; extraEnv entries look like "NAME=value".
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {}, const std::string& cwd = {});

// The same, with standard error captured too (it is inherited by RunProcess, so that a
// sanitizer's report shows in the test's output).
ProcessResult RunProcessCapturingErrors(const std::string& program, const std::vector<std::string>& args,
                                        const std::vector<std::string>& extraEnv = {},
                                        const std::string& cwd = {});

std::vector<std::string> SplitLines(const std::string& text);

}  // namespace rv::test
