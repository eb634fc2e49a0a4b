#pragma once
// velinxcmd --cameras: the RAW decoder FreeImage decodes with and the cameras it knows.

namespace rv {

// Prints "LibRaw 0.21.4" and then one camera a line; the exit code.
int RunCamerasList();

}  // namespace rv
