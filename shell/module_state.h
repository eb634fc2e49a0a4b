#pragma once
// The module's own process-wide records. The module is linked with -Bsymbolic and carries
// its own copy of the core, so code outside it (the window tests) must reach gSettings,
// gJob, gInputFiles, gProgress and gWindow through these functions: a direct reference from an
// executable would be bound to a copy the module never sees.
#include "engine/job.h"
#include "settings/settings.h"
#include "shell/core/window_state.h"

namespace rv::shell {

Settings& ShellSettings();
ConversionJob& ShellJob();
InputFileList& ShellInputFiles();
ConversionProgress& ShellProgress();
WindowState& ShellWindow();

}  // namespace rv::shell
