/*
 * Prints the RAW decoder's name, then its cameras one a line, and returns kExitOk.
 */
#include "cli/cameras.h"

#include "cli/driver.h"
#include "engine/console.h"
#include "engine/load/raw_decoder.h"

namespace rv {

int RunCamerasList() {
  PrintLine(RawDecoderName());
  for (const std::string& camera : RawDecoderCameras()) PrintLine(camera);
  return kExitOk;
}

}  // namespace rv
