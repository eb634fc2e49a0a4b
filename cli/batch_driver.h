#pragma once
// The command line's batch: several inputs, folders and lists, converted by worker processes.
#include "cli/options.h"
#include "settings/settings.h"

namespace rv {

// Exit codes a batch adds to the single-file ones.
inline constexpr int kExitSomeFailed = 3;
inline constexpr int kExitInterrupted = 128 + 2;  // SIGINT
inline constexpr int kExitTerminated = 128 + 15;  // SIGTERM

// True when the parameters ask for more than today's one-file run: several -i, a folder, an
// input list, a shard, a report, or a rule for outputs that exist.
bool IsBatchRun(const RunFlags& flags, const Settings& s);

// Runs the batch with gSettings and gJob; returns the exit code.
int RunBatch(const RunFlags& flags);

}  // namespace rv
