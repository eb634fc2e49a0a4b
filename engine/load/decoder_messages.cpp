/*
 * Gathers what is said during a decode from two channels: FreeImage's callback, and descriptor 2
 * redirected to a memory file. A message goes to the calling thread's ThreadMessages if it has
 * one, else to the shared list while a DecoderListener lives. gListenMutex is held for a
 * listener's whole life, gMessagesMutex only for brief access to the shared state.
 */
#include "engine/load/decoder_messages.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <thread>
#include <utility>

#include "engine/load/failure_reason.h"

namespace rv {
namespace {

std::mutex gListenMutex;    // one listened file at a time
std::mutex gMessagesMutex;  // FreeImage may call back from any thread
DecoderListener* gActive = nullptr;
std::thread::id gActiveThread;
std::vector<std::string> gFreeImageMessages;

thread_local std::vector<std::string>* tMessages = nullptr;  // this thread's own, if kept apart

void OnFreeImageMessage(FREE_IMAGE_FORMAT, const char* message) {
  if (!message) return;
  if (tMessages) {
    tMessages->emplace_back(message);
    return;
  }
  std::lock_guard lock(gMessagesMutex);
  if (gActive) gFreeImageMessages.emplace_back(message);
}

void HearFreeImage() {
  static std::once_flag installed;
  std::call_once(installed, [] { FreeImage_SetOutputMessage(OnFreeImageMessage); });
}

// Empty lines are dropped and a last piece without a newline still counts: "a\n\nb" gives "a" and
// "b".
void SplitInto(const std::string& text, std::vector<std::string>& lines) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

// Nested objects must end in reverse order on their own thread, since each restores the list it
// found.
ThreadMessages::ThreadMessages() : outer_(tMessages) {
  HearFreeImage();
  tMessages = &lines_;
}

ThreadMessages::~ThreadMessages() { tMessages = outer_; }

std::vector<std::string> ThreadMessages::Take() { return std::exchange(lines_, {}); }

// A thread must not make a second listener while its first lives: it would wait for its own lock.
DecoderListener::DecoderListener() : lock_(gListenMutex) {
  HearFreeImage();
  {
    std::lock_guard lock(gMessagesMutex);
    gActive = this;
    gActiveThread = std::this_thread::get_id();
    gFreeImageMessages.clear();
  }
  capture_ = memfd_create("decoder-messages", MFD_CLOEXEC);
  if (capture_ < 0) return;  // then standard error stays where it was
  // Text buffered earlier must reach the real standard error before the switch.
  std::fflush(stderr);
  savedStderr_ = fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (savedStderr_ < 0 || dup2(capture_, 2) < 0) {
    if (savedStderr_ >= 0) close(savedStderr_);
    close(capture_);
    savedStderr_ = capture_ = -1;
  }
}

DecoderListener::~DecoderListener() {
  Take();  // what is left is either passed on below or was a decoder's
  if (savedStderr_ >= 0) {
    std::fflush(stderr);
    dup2(savedStderr_, 2);
    close(savedStderr_);
  }
  if (capture_ >= 0) close(capture_);
  {
    std::lock_guard lock(gMessagesMutex);
    gActive = nullptr;
    gFreeImageMessages.clear();
  }
  // Printed only now that descriptor 2 is restored; earlier the lines would land in the capture.
  for (const auto& line : passOn_) std::fprintf(stderr, "%s\n", line.c_str());
}

HeardLines DecoderListener::Take() {
  HeardLines heard;
  {
    std::lock_guard lock(gMessagesMutex);
    heard.freeImage.swap(gFreeImageMessages);
  }
  if (capture_ < 0) return heard;
  std::fflush(stderr);
  std::string text;
  char buffer[4096];
  ssize_t got;
  // Descriptor 2 shares its file offset with capture_. pread leaves that offset alone, so later
  // messages are still appended after the earlier ones.
  while ((got = pread(capture_, buffer, sizeof buffer, readUpTo_)) > 0) {
    text.append(buffer, static_cast<size_t>(got));
    readUpTo_ += got;
  }
  std::vector<std::string> lines;
  SplitInto(text, lines);
  for (auto& line : lines) (IsDecoderLine(line) ? heard.stderrLines : passOn_).push_back(std::move(line));
  return heard;
}

void DecoderListener::NoteDamage(const std::string& reason) {
  if (damage_.empty()) damage_ = reason;
}

DecoderListener* DecoderListener::Active() {
  std::lock_guard lock(gMessagesMutex);
  // The thread id outlasts the listener, but gActive is then null.
  return gActiveThread == std::this_thread::get_id() ? gActive : nullptr;
}

}  // namespace rv
