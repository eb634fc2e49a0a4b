/*
 * Counts a batch's results as they arrive and words the totals from the language table. Add
 * changes the tally, and the other functions here only read it. Add leaves total alone, so the
 * caller has to set it before the lines that print it or BatchComplete make sense.
 */
#include "engine/batch/tally.h"

#include "text/language_table.h"
#include "text/template.h"

namespace rv {

void BatchTally::Add(const BatchFileResult& file) {
  switch (file.status) {
    case BatchStatus::Converted: ++converted; break;
    case BatchStatus::Skipped: ++skipped; break;
    case BatchStatus::Failed:
      ++failed;
      failures.push_back({file.input, file.reason});
      break;
    case BatchStatus::NotStarted:
      // Counted as the report writes it, but it did not finish: the last input stays.
      ++skipped, ++notStarted;
      return;
  }
  lastInput = file.input;
}

std::string BatchCountsLine(const BatchTally& tally) {
  return FillTemplate(GetText("Msg", "Batch counts"), std::to_string(tally.converted), std::to_string(tally.skipped),
                      std::to_string(tally.failed));
}

std::string FilesConvertedLine(const BatchTally& tally) {
  return FillTemplate(GetText("Msg", "Files converted"), std::to_string(tally.converted), std::to_string(tally.total));
}

std::string BatchSummaryLine(const BatchTally& tally) {
  const std::string line = FilesConvertedLine(tally);
  if (tally.skipped == 0 && tally.failed == 0) return line;
  return FillTemplate(GetText("Msg", "Batch summary"), line, std::to_string(tally.skipped),
                      std::to_string(tally.failed));
}

std::string BatchStoppedLine(const BatchTally& tally) {
  return FillTemplate(GetText("Msg", "Batch stopped"), std::to_string(tally.converted), std::to_string(tally.total),
                      std::to_string(tally.notStarted));
}

// notStarted is part of skipped, so the subtraction cannot wrap while Add does the counting. One
// converted file is enough: 1 converted and 4 failed is complete. With none converted, 1 skipped
// and 1 failed of 2 is not, since 1 < 2, but an empty batch is, since 0 >= 0.
bool BatchComplete(bool stopped, const BatchTally& tally) {
  return !stopped && (tally.converted > 0 || tally.skipped - tally.notStarted >= tally.total);
}

std::string BatchEndStatus(bool stopped, const BatchTally& tally) {
  return GetText("Msg", BatchComplete(stopped, tally) ? "Conversion complete" : "Conversion is not complete");
}

}  // namespace rv
