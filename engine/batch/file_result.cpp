#include "engine/batch/file_result.h"

namespace rv {
namespace {

struct StatusName {
  BatchStatus status;
  const char* word;
};

// A word is read back as the first status that has it: "skipped" is Skipped.
constexpr StatusName kStatusNames[] = {
    {BatchStatus::Converted, "ok"},
    {BatchStatus::Skipped, "skipped"},
    {BatchStatus::Failed, "failed"},
    {BatchStatus::NotStarted, "skipped"},
};

}  // namespace

const char* StatusWord(BatchStatus status) {
  for (const StatusName& name : kStatusNames)
    if (name.status == status) return name.word;
  return "failed";
}

std::optional<BatchStatus> StatusOfWord(std::string_view word) {
  for (const StatusName& name : kStatusNames)
    if (word == name.word) return name.status;
  return std::nullopt;
}

BatchStatus StatusOf(const FileOutcome& outcome) {
  return outcome.Converted() ? BatchStatus::Converted : outcome.Skipped() ? BatchStatus::Skipped : BatchStatus::Failed;
}

}  // namespace rv
