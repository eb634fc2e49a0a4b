/*
 * Hands out references to the module's own global records, so changes made through them reach the
 * module itself.
 */
#include "shell/module_state.h"

namespace rv::shell {

Settings& ShellSettings() { return gSettings; }
ConversionJob& ShellJob() { return gJob; }
InputFileList& ShellInputFiles() { return gInputFiles; }
ConversionProgress& ShellProgress() { return gProgress; }
WindowState& ShellWindow() { return gWindow; }

}  // namespace rv::shell
