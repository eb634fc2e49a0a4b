#pragma once
// What the decoders say while one file is read. FreeImage reports through its message
// callback; LibRaw, inside FreeImage's RAW plugin, prints its data errors on standard
// error, so that stream is sent to a memory file while a listener is alive.
#include <mutex>
#include <string>
#include <vector>

namespace rv {

// Lines heard, by the way they came.
struct HeardLines {
  std::vector<std::string> freeImage;  // FreeImage's callback: its plugins, a preview's JPEG decoder
  std::vector<std::string> stderrLines;  // printed by the libraries FreeImage runs (LibRaw, its libjpeg)
};

// FreeImage's messages from the thread that makes this, kept apart from the listened file's
// while it lives: for a decode of the file's own parts (its preview) on a thread of its own,
// or beside the listened decode.
class ThreadMessages {
 public:
  ThreadMessages();
  ~ThreadMessages();
  ThreadMessages(const ThreadMessages&) = delete;
  ThreadMessages& operator=(const ThreadMessages&) = delete;

  // The messages heard since the last call.
  std::vector<std::string> Take();

 private:
  std::vector<std::string> lines_;
  std::vector<std::string>* outer_;  // those of an enclosing one on this thread
};

class DecoderListener {
 public:
  // Takes the process-wide listening lock: one file is listened to at a time.
  DecoderListener();
  // Gives standard error back and passes on the lines of it that were not the decoders'.
  ~DecoderListener();
  DecoderListener(const DecoderListener&) = delete;
  DecoderListener& operator=(const DecoderListener&) = delete;

  // The lines heard since the last call.
  HeardLines Take();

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
