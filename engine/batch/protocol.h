#pragma once
// What the batch and its worker processes say to each other, each message's writing beside
// its reading. A message that does not read as its kind is broken: the side that gets it
// fails the file it is about, never the whole batch.
//
//   batch -> worker: SESSION (once), TASK (a file), PATH, SKIP or REFUSE (the answer to a CLAIM)
//   worker -> batch: READY (once), CLAIM (the output it would write), DONE (the file's result)
#include <optional>
#include <string>

#include "engine/batch/channel.h"
#include "engine/batch/file_result.h"
#include "engine/batch/output_names.h"
#include "engine/batch/queue.h"
#include "engine/job.h"
#include "settings/settings.h"

namespace rv {

enum class MessageKind { Session, Task, Path, Skip, Refuse, Ready, Claim, Done, Unknown };
MessageKind KindOf(const Message& message);

// Every setting and the run-wide part of the job.
Message SessionMessage(const Settings& s, const ConversionJob& job);
// False when the message is not a session of this program's settings table.
bool ApplySession(const Message& message, Settings& s, ConversionJob& job);

// One file to convert; outputFolder "" keeps the session's.
struct WorkerTask {
  QueuedTask task;
  std::string outputFolder;
};
Message TaskMessage(const QueuedTask& task, const std::string& outputFolder);
std::optional<WorkerTask> ReadTask(const Message& message);

Message ReadyMessage();

Message ClaimMessage(const std::string& wanted);
std::optional<std::string> ReadClaim(const Message& message);

// PATH with the path to write, SKIP, or REFUSE with the reason the file fails; each with the note.
Message ClaimAnswerMessage(const OutputClaimResult& claim);
std::optional<OutputClaimResult> ReadClaimAnswer(const Message& message);

// The result of a file; input and position are the batch's, not sent.
Message DoneMessage(const BatchFileResult& result);
std::optional<BatchFileResult> ReadDone(const Message& message);

}  // namespace rv
