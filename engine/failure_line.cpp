/*
 * Builds a failed file's console line, putting "not converted" where no reason was given.
 */
#include "engine/failure_line.h"

namespace rv {

std::string FailureLine(const std::string& input, const std::string& reason) {
  return "[ERROR] " + input + ": " + (reason.empty() ? "not converted" : reason);
}

}  // namespace rv
