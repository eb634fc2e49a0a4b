#include "engine/failure_line.h"

namespace rv {

std::string FailureLine(const std::string& input, const FileOutcome& outcome) {
  return "[ERROR] " + input + ": " + (outcome.reason.empty() ? "not converted" : outcome.reason);
}

}  // namespace rv
