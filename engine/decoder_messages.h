#pragma once
// What the decoders say while one file is read. FreeImage reports through its message
// callback; LibRaw, inside FreeImage's RAW plugin, prints its data errors on standard
// error, so that stream is sent to a memory file while a listener is alive.
#include <mutex>
#include <string>
#include <vector>

namespace rv {

class DecoderListener {
 public:
  // Takes the process-wide listening lock: one file is listened to at a time.
  DecoderListener();
  // Gives standard error back and passes on the lines of it that were not the decoders'.
  ~DecoderListener();
  DecoderListener(const DecoderListener&) = delete;
  DecoderListener& operator=(const DecoderListener&) = delete;

  // The lines heard since the last call, FreeImage's first, then standard error's.
  std::vector<std::string> Take();

  // A decoding attempt that found the file damaged says so here; the first reason stays.
  void NoteDamage(const std::string& reason);
  const std::string& Damage() const { return damage_; }

  // The listener of the file this thread is reading, or none.
  static DecoderListener* Active();

 private:
  std::unique_lock<std::mutex> lock_;
  int savedStderr_ = -1;
  int capture_ = -1;
  long long readUpTo_ = 0;
  std::vector<std::string> passOn_;  // standard error lines that were no decoder's
  std::string damage_;
};

}  // namespace rv
