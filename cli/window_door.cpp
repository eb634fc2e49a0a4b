#include "cli/window_door.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "formats/product.h"

namespace rv {

namespace {

constexpr char kRequestMagic[] = "RVFILES1\n";
constexpr char kAnswerQueued[] = "QUEUED\n";
// A desktop hands over at most some thousands of paths; anything far larger is no request.
constexpr size_t kMaxRequestBytes = 16u << 20;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string NamePart(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
                       c == '.' || c == '-';
    out += plain ? c : '_';
  }
  return out;
}

bool FillAddress(const std::string& address, sockaddr_un& addr, socklen_t& length) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (address.empty() || address.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, address.data(), address.size());
  // An abstract name is exactly as long as it is; a path ends with its NUL.
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size() + (address[0] == '\0' ? 0 : 1));
  return true;
}

// The other end runs as this user.
bool PeerIsThisUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == getuid();
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Reads until the other end stops writing; false on an error, more than limit bytes, or no
// end before the deadline (timeoutMs < 0: no deadline).
bool ReadToEnd(int fd, std::string& out, size_t limit, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  char buffer[8192];
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      wait = static_cast<int>(left);
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (out.size() + static_cast<size_t>(n) > limit) return false;
    out.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

std::string DisplayKey() {
  if (const std::string wayland = Env("WAYLAND_DISPLAY"); !wayland.empty()) return "wayland-" + NamePart(wayland);
  std::string x = Env("DISPLAY");
  if (x.empty()) return {};
  // host:display.screen -> host:display
  const size_t colon = x.rfind(':');
  if (const size_t dot = x.find('.', colon == std::string::npos ? 0 : colon); dot != std::string::npos) x.erase(dot);
  return "x" + NamePart(x);
}

InstanceNames InstanceNamesFor(const std::string& displayKey) {
  const std::string name = ProgramTitle() + "-" + displayKey;
  if (const std::string runtime = Env("XDG_RUNTIME_DIR"); !runtime.empty())
    return {runtime + "/" + name + ".lock", runtime + "/" + name + ".socket"};
  const std::string user = std::to_string(getuid());
  return {"/tmp/" + name + "-" + user + ".lock", std::string(1, '\0') + name + "-" + user};
}

bool TakeLock(const std::string& path) {
  // Kept open on purpose: the lock lives as long as the process.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  return true;
}

int OpenDoor(const std::string& address) {
  sockaddr_un addr;
  socklen_t length = 0;
  if (!FillAddress(address, addr, length)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The lock is ours, so a socket file left there belongs to a window that has ended.
  if (address[0] != '\0') unlink(address.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), length) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

HandOver HandOverFiles(const std::string& address, const std::vector<std::string>& files) {
  sockaddr_un addr;
  socklen_t length = 0;
  if (!FillAddress(address, addr, length)) return HandOver::NoWindow;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return HandOver::Failed;
  int result = 0;
  while ((result = connect(fd, reinterpret_cast<const sockaddr*>(&addr), length)) != 0 && errno == EINTR) {
  }
  if (result != 0) {
    close(fd);
    return HandOver::NoWindow;
  }
  // Paths go to nobody but this user's window.
  if (!PeerIsThisUser(fd)) {
    close(fd);
    return HandOver::Failed;
  }
  std::string request = kRequestMagic;
  for (const std::string& file : files) request.append(file).push_back('\0');
  std::string answer;
  const bool sent = WriteAll(fd, request.data(), request.size()) && shutdown(fd, SHUT_WR) == 0;
  // The window answers once the files are in its queue, which waits while it converts.
  const bool answered = sent && ReadToEnd(fd, answer, 64, -1);
  close(fd);
  return answered && answer == kAnswerQueued ? HandOver::Queued : HandOver::Failed;
}

std::optional<std::vector<std::string>> ReceiveFiles(int connection, int timeoutMs) {
  if (!PeerIsThisUser(connection)) return std::nullopt;
  std::string request;
  if (!ReadToEnd(connection, request, kMaxRequestBytes, timeoutMs)) return std::nullopt;
  const size_t magic = sizeof kRequestMagic - 1;
  if (request.compare(0, magic, kRequestMagic) != 0) return std::nullopt;
  if (request.size() > magic && request.back() != '\0') return std::nullopt;
  std::vector<std::string> files;
  for (size_t at = magic; at < request.size();) {
    const size_t end = request.find('\0', at);
    if (end > at) files.push_back(request.substr(at, end - at));
    at = end + 1;
  }
  return files;
}

void AnswerQueued(int connection) { WriteAll(connection, kAnswerQueued, sizeof kAnswerQueued - 1); }

}  // namespace rv
