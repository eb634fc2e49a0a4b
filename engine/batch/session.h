#pragma once
// What a worker process needs to convert files as its batch does: every setting and the
// run-wide part of the job.
#include "engine/batch/channel.h"
#include "engine/job.h"
#include "settings/settings.h"

namespace rv {

Message SessionMessage(const Settings& s, const ConversionJob& job);
// False when the message is not a session of this program's settings table.
bool ApplySession(const Message& message, Settings& s, ConversionJob& job);

}  // namespace rv
