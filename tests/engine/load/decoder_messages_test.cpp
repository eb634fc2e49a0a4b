// What the decoders say while a file is read: heard, turned into the user's words, kept off the console.
#include "engine/load/decoder_messages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/load/failure_reason.h"

namespace rv {
namespace {

// Each row gives the lines as heard and the one reason expected from them. nullopt means that
// nothing heard counts as damage: a file in an unknown format is not called damaged, nor is one
// about which no line was heard.
TEST(DamageReason, TheDecodersWordsInTheUsersWords) {
  const struct { std::vector<std::string> heard; std::optional<std::string> reason; } cases[] = {
      {{"unknown file: data corrupted at 783677"}, "the file is damaged (data corrupted at byte 783677)"},
      {{"unknown file: Unexpected end of file"}, "the file is cut short"},
      {{"Premature end of JPEG file"}, "the file is cut short"},
      {{"Corrupt JPEG data: 72 extraneous bytes before marker 0xd9"},
       "the file is damaged (corrupt JPEG data: 72 extraneous bytes before marker 0xd9)"},
      // The first damage heard is the reason.
      {{"LibRaw : failed to unpack data", "x: Unexpected end of file", "x: data corrupted at 5"}, "the file is cut short"},
      {{"LibRaw : failed to open input stream (unknown format)", "Not a JPEG file: starts with 0x68 0x65"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DamageReason(c.heard), c.reason) << c.heard.size();
}

// Standard error sent to a memory file for the test, so that what is passed on can be read.
class StandardErrorCapture {
 public:
  // Descriptor 2 is duplicated before dup2 replaces it, or there would be nothing to restore. The
  // flush sends text still buffered to the old target, so it does not turn up in the capture.
  StandardErrorCapture() : file_(memfd_create("test-stderr", MFD_CLOEXEC)), saved_(dup(2)) {
    std::fflush(stderr);
    dup2(file_, 2);
  }
  // The flush comes while descriptor 2 still leads to the memory file, and the file is closed
  // last.
  ~StandardErrorCapture() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    close(file_);
  }
  // pread leaves the file offset alone. Descriptor 2 shares that offset, so a plain read would
  // move the place where the next message lands. At most 4096 bytes come back, and a failed read
  // gives an empty string.
  std::string Text() const {
    std::fflush(stderr);
    std::string text(4096, '\0');
    const ssize_t got = pread(file_, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
  }

 private:
  int file_, saved_;
};

TEST(DecoderListener, TakesTheDecodersLinesAndPassesOnTheRest) {
  // Made before the listener, so that the lines it passes on land in the memory file instead of
  // the real console.
  StandardErrorCapture console;
  HeardLines first, second;
  {
    DecoderListener listener;
    EXPECT_EQ(DecoderListener::Active(), &listener);
    std::fprintf(stderr, "unknown file: data corrupted at 42\n");
    std::fprintf(stderr, "something else entirely\n");
    first = listener.Take();
    std::fprintf(stderr, "unknown file: Unexpected end of file\n");
    // The second Take holds the later line alone: the first one emptied the list.
    second = listener.Take();
  }
  EXPECT_EQ(DecoderListener::Active(), nullptr);
  EXPECT_EQ(first.stderrLines, std::vector<std::string>{"unknown file: data corrupted at 42"});
  EXPECT_EQ(second.stderrLines, std::vector<std::string>{"unknown file: Unexpected end of file"});
  std::fprintf(stderr, "after\n");
  EXPECT_EQ(console.Text(), "something else entirely\nafter\n");
}

}  // namespace
}  // namespace rv
