#include "engine/batch/session.h"

#include <array>

namespace rv {
namespace {

constexpr const char* kSession = "SESSION";

// The run-wide fields of the job; the per-file ones come with each task.
constexpr std::array kJobText{
    &ConversionJob::ProgramFolder, &ConversionJob::OutputFolder,        &ConversionJob::InputType,
    &ConversionJob::OutputExtension, &ConversionJob::LogMode,
};

}  // namespace

Message SessionMessage(const Settings& s, const ConversionJob& job) {
  Message m{kSession, std::to_string(kFieldCount)};
  for (const FieldRow& row : SettingsTable()) {
    // Text fields go as they are: the config.ini reading rules would trim their blanks.
    if (row.type == FieldType::TXT) m.push_back(s.*std::get<std::string Settings::*>(row.member));
    else m.push_back(FieldText(s, row));
  }
  for (auto member : kJobText) m.push_back(job.*member);
  return m;
}

bool ApplySession(const Message& m, Settings& s, ConversionJob& job) {
  if (m.size() != 2 + kFieldCount + kJobText.size() || m[0] != kSession || m[1] != std::to_string(kFieldCount))
    return false;
  std::size_t i = 2;
  for (const FieldRow& row : SettingsTable()) {
    if (row.type == FieldType::TXT) s.*std::get<std::string Settings::*>(row.member) = m[i++];
    else SetFieldFromText(s, row, m[i++]);
  }
  for (auto member : kJobText) job.*member = m[i++];
  return true;
}

}  // namespace rv
