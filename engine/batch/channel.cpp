/*
 * Frames a list of strings over a stream socket as a count of parts, then each part's size and
 * bytes, with numbers as four bytes, lowest first; after a failure the stream may stand in the
 * middle of a message, so a later message cannot be read from it reliably.
 */
#include "engine/batch/channel.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace rv {
namespace {

// A message larger than this is a broken stream, not a message.
constexpr uint32_t kMaxPart = 64u << 20;
constexpr uint32_t kMaxParts = 1u << 16;

// 300 goes out as the bytes 2C 01 00 00, whatever the byte order of the machine.
void AppendNumber(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A stream read may return fewer bytes than asked for, so it repeats until size is used up; an end
// of stream midway fails like an error.
bool ReadAll(int fd, void* buffer, std::size_t size) {
  auto* p = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = read(fd, p, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got, size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool ReadNumber(int fd, uint32_t& value) {
  unsigned char bytes[4];
  if (!ReadAll(fd, bytes, sizeof bytes)) return false;
  // The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of int.
  value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

}  // namespace

bool SendMessage(int fd, const Message& message) {
  std::string bytes;
  AppendNumber(bytes, static_cast<uint32_t>(message.size()));
  for (const std::string& part : message) {
    AppendNumber(bytes, static_cast<uint32_t>(part.size()));
    bytes += part;
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // No SIGPIPE when the worker has died: the reader sees the end of the stream instead.
    const ssize_t sent = send(fd, p, left, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    p += sent, left -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool ReceiveMessage(int fd, Message& message) {
  message.clear();
  uint32_t parts = 0;
  if (!ReadNumber(fd, parts) || parts > kMaxParts) return false;
  for (uint32_t i = 0; i < parts; ++i) {
    uint32_t size = 0;
    // Tested before the allocation, so a garbled size cannot ask for gigabytes.
    if (!ReadNumber(fd, size) || size > kMaxPart) return false;
    std::string part(size, '\0');
    if (size > 0 && !ReadAll(fd, part.data(), size)) return false;
    message.push_back(std::move(part));
  }
  return true;
}

}  // namespace rv
