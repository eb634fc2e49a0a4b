/*
 * Turns sessions, tasks, claims and results into lists of strings and back. The first string is
 * the word of the kind and the others are found by position, so a writer and its reader must
 * change together, in order and in count. Numbers travel as decimal text. The readers test the
 * size before they index and the fields before they fill a result, so a message that fails a test
 * yields nothing rather than a half-read value.
 */
#include "engine/batch/protocol.h"

#include <array>
#include <charconv>
#include <utility>

namespace rv {
namespace {

constexpr const char* kSession = "SESSION";
constexpr const char* kTask = "TASK";
constexpr const char* kPath = "PATH";
constexpr const char* kSkip = "SKIP";
constexpr const char* kRefuse = "REFUSE";
constexpr const char* kReady = "READY";
constexpr const char* kClaim = "CLAIM";
constexpr const char* kDone = "DONE";

// The run-wide fields of the job; the per-file ones come with each task.
constexpr std::array kJobText{
    &ConversionJob::ProgramFolder, &ConversionJob::OutputFolder,        &ConversionJob::InputType,
    &ConversionJob::OutputExtension, &ConversionJob::LogMode,
};

// The whole text as a decimal number of T; nothing for a blank, a "+", trailing text or an overflow.
template <typename T>
std::optional<T> Number(const std::string& text) {
  // For an unsigned T, from_chars refuses "-1" as well, instead of wrapping it to a huge number.
  T value{};
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return value;
}

}  // namespace

// Looks at the first word only; the number of strings and their contents are left to the reader of
// that kind.
MessageKind KindOf(const Message& m) {
  if (m.empty()) return MessageKind::Unknown;
  static const std::pair<const char*, MessageKind> kinds[] = {
      {kSession, MessageKind::Session}, {kTask, MessageKind::Task},   {kPath, MessageKind::Path},
      {kSkip, MessageKind::Skip},       {kRefuse, MessageKind::Refuse}, {kReady, MessageKind::Ready},
      {kClaim, MessageKind::Claim},
      {kDone, MessageKind::Done},
  };
  for (const auto& [word, kind] : kinds)
    if (m[0] == word) return kind;
  return MessageKind::Unknown;
}

Message SessionMessage(const Settings& s, const ConversionJob& job) {
  // The field count goes along so that ApplySession can refuse a session written from a table of
  // another length.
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
  // Tested before anything is written, so a refused session leaves s and job untouched. The size
  // is the kind and the field count, then one string per setting and one per entry of kJobText.
  if (m.size() != 2 + kFieldCount + kJobText.size() || m[0] != kSession || m[1] != std::to_string(kFieldCount))
    return false;
  std::size_t i = 2;
  for (const FieldRow& row : SettingsTable()) {
    if (row.type == FieldType::TXT) s.*std::get<std::string Settings::*>(row.member) = m[i++];
    else SetFieldFromText(s, row, m[i++]);
  }
  // The texts follow the settings, in the order of kJobText that SessionMessage wrote them in.
  for (auto member : kJobText) job.*member = m[i++];
  return true;
}

Message TaskMessage(const QueuedTask& task, const std::string& outputFolder) {
  return {kTask,         std::to_string(task.position),   task.input, task.subFolder, outputFolder,
          std::to_string(task.fileNumber), std::to_string(task.randomNumber)};
}

std::optional<WorkerTask> ReadTask(const Message& m) {
  if (m.size() != 7 || m[0] != kTask) return std::nullopt;
  const auto position = Number<std::size_t>(m[1]);
  const auto fileNumber = Number<int32_t>(m[5]);
  const auto randomNumber = Number<int32_t>(m[6]);
  // An empty sub-folder or output folder is valid, but a task without an input file is not.
  if (!position || !fileNumber || !randomNumber || m[2].empty()) return std::nullopt;
  WorkerTask w;
  w.task.position = *position;
  w.task.input = m[2];
  w.task.subFolder = m[3];
  w.outputFolder = m[4];
  w.task.fileNumber = *fileNumber;
  w.task.randomNumber = *randomNumber;
  return w;
}

Message ReadyMessage() { return {kReady}; }

Message ClaimMessage(const std::string& wanted) { return {kClaim, wanted}; }

std::optional<std::string> ReadClaim(const Message& m) {
  if (m.size() != 2 || m[0] != kClaim || m[1].empty()) return std::nullopt;
  return m[1];
}

Message ClaimAnswerMessage(const OutputClaimResult& claim) {
  // The refusal is looked at first, so a claim that has both a refusal and a path goes out as
  // REFUSE.
  if (!claim.refusal.empty()) return {kRefuse, claim.refusal, claim.note};
  // SKIP carries an empty second string so that the note is at index 2 in all three answers.
  return claim.path ? Message{kPath, *claim.path, claim.note} : Message{kSkip, "", claim.note};
}

std::optional<OutputClaimResult> ReadClaimAnswer(const Message& m) {
  const MessageKind kind = KindOf(m);
  if (m.size() != 3 || (kind != MessageKind::Path && kind != MessageKind::Skip && kind != MessageKind::Refuse))
    return std::nullopt;
  // A REFUSE with an empty reason would otherwise read back as a claim with neither path nor
  // refusal, which is what a SKIP gives.
  if (kind != MessageKind::Skip && m[1].empty()) return std::nullopt;
  OutputClaimResult claim;
  if (kind == MessageKind::Path) claim.path = m[1];
  if (kind == MessageKind::Refuse) claim.refusal = m[1];
  claim.note = m[2];
  return claim;
}

Message DoneMessage(const BatchFileResult& r) {
  Message m{kDone,    StatusWord(r.status),      r.output, r.reason, r.note, std::to_string(r.width),
            std::to_string(r.height), std::to_string(r.milliseconds)};
  // The debug lines come last and need no count: with two of them the message has ten strings, and
  // ReadDone takes everything from index 8 on.
  m.insert(m.end(), r.debugLines.begin(), r.debugLines.end());
  return m;
}

// A result sent as NotStarted comes back as Skipped, since both share the word "skipped" and
// StatusOfWord gives the first match. Input and position keep their defaults here, for the batch
// to fill in.
std::optional<BatchFileResult> ReadDone(const Message& m) {
  if (m.size() < 8 || m[0] != kDone) return std::nullopt;
  const auto status = StatusOfWord(m[1]);
  const auto width = Number<unsigned>(m[5]);
  const auto height = Number<unsigned>(m[6]);
  const auto milliseconds = Number<int64_t>(m[7]);
  if (!status || *status == BatchStatus::NotStarted || !width || !height || !milliseconds) return std::nullopt;
  BatchFileResult r;
  r.status = *status;
  r.output = m[2], r.reason = m[3], r.note = m[4];
  r.width = *width, r.height = *height, r.milliseconds = *milliseconds;
  r.debugLines.assign(m.begin() + 8, m.end());
  return r;
}

}  // namespace rv
