/*
 * Sets up Exiv2 once per process and supplies the lock its XMP toolkit uses.
 */
#include "engine/exiv2.h"

#include <mutex>

namespace rv::exiv2 {
namespace {

std::mutex gXmpToolkitMutex;

// data is the mutex pointer that Prepare registers together with this function.
void LockXmpToolkit(void* data, bool lock) {
  auto* mutex = static_cast<std::mutex*>(data);
  if (lock) mutex->lock();
  else mutex->unlock();
}

}  // namespace

void Prepare() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize(LockXmpToolkit, &gXmpToolkitMutex);
  });
}

}  // namespace rv::exiv2
