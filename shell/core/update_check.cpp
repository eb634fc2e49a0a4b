/*
 * Fetches a short version text over plain HTTP and turns its leading digits into an outcome. The
 * address is split into host, port and path; Connect, SendAll and Receive then run in that order
 * against one shared deadline, and the answer is cut to a number that is compared with the
 * program's own. Failures on the way become an empty string, which reads as 0 and so as a
 * connection problem. The scheduled check fetches nothing itself: it weighs settings and time,
 * then calls the functions it was given.
 */
#include "shell/core/update_check.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "formats/product.h"
#include "product_data.h"

namespace rv::shell {

namespace {

using Clock = std::chrono::steady_clock;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Control characters count as blank too, CR, LF and zero included. Without the cast, UTF-8 bytes
// from 0x80 up would be negative where char is signed and pass as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsSchemeName(std::string_view s) {
  if (s.empty() || !IsAsciiAlpha(s.front())) return false;
  for (const char c : s)
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// Brackets, "@" and colons are refused, so an IPv6 literal does not pass. CR and LF are refused as
// well, which keeps the Host line whole.
bool IsHostName(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '-' && c != '.' && c != '_') return false;
  return true;
}

// Anything that would end the request line early or split it.
bool IsRequestSafe(std::string_view s) {
  for (const char c : s)
    if (IsBlank(c) || c == '\x7f') return false;
  return true;
}

std::optional<int> ParsePort(std::string_view s) {
  // At most five digits, so the sum stays within 99999 and cannot overflow before the range test.
  // An empty text, as after "host:", is refused.
  if (s.empty() || s.size() > 5) return std::nullopt;
  int port = 0;
  for (const char c : s) {
    if (!IsAsciiDigit(c)) return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

// Sole owner of a descriptor, with -1 for none. Moving leaves -1 behind; otherwise both objects
// would close the same number.
class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Socket& operator=(Socket&&) = delete;
  Socket(const Socket&) = delete;
  int fd() const { return fd_; }
  bool Open() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Clamped at 0 because poll takes a negative timeout as "wait for ever"; with 0 it looks once and
// returns.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for events on fd until the deadline; true when they (or an error) came.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    // After a signal the loop polls again with the time that is left, so interruptions do not
    // lengthen the wait.
    if (ready == 0 || errno != EINTR) return false;
  }
}

// A non-blocking connect, so that an unreachable host costs no more than the time limit.
Socket Connect(const HttpAddress& address, Clock::time_point deadline) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, &found) != 0) return Socket{};
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
  // Tries the resolved addresses in order. A failed attempt's socket closes as its loop turn ends,
  // and the same deadline covers them all.
  for (const addrinfo* ai = found; ai && Clock::now() < deadline; ai = ai->ai_next) {
    Socket s(socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol));
    if (!s.Open()) continue;
    if (connect(s.fd(), ai->ai_addr, ai->ai_addrlen) == 0) return s;
    if (errno != EINPROGRESS || !WaitFor(s.fd(), POLLOUT, deadline)) continue;
    // Readiness only says that the attempt has ended, and a refused connection wakes poll too.
    // SO_ERROR tells whether it succeeded.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return s;
  }
  return Socket{};
}

bool SendAll(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed peer a plain error; the default SIGPIPE would end the program. A
    // partial send drops the sent bytes and goes round again.
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Polls every 20 ms for the first data; then reads until the peer closes, a read fails or
// the buffer is full. Returns the buffer up to its first zero byte.
std::string Receive(int fd, Clock::time_point deadline) {
  std::array<char, kUpdateBufferSize> buffer{};
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // Waits in short slices and tests the deadline after each empty one, so it can run over by
    // about one slice.
    const int ready = poll(&p, 1, kUpdatePollMs);
    if (ready > 0) break;
    if (ready < 0 && errno != EINTR) return {};
    if (Clock::now() > deadline) return {};
  }
  size_t used = 0;
  // Stops at 2048 bytes; whatever the server sends beyond that is not read.
  while (used < buffer.size()) {
    const ssize_t n = recv(fd, buffer.data() + used, buffer.size() - used, 0);
    if (n > 0) {
      used += static_cast<size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno == EINTR) {
      continue;
    } else if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(fd, POLLIN, deadline)) {
      break;  // a failed read, or a server that stalls mid-answer: keep what came
    }
  }
  return std::string(buffer.data(), strnlen(buffer.data(), used));
}

}  // namespace

std::optional<HttpAddress> ParseHttpAddress(std::string_view address) {
  if (const size_t mark = address.find("://"); mark != std::string_view::npos && IsSchemeName(address.substr(0, mark)))
    address.remove_prefix(mark + 3);
  const size_t slash = address.find('/');
  std::string_view authority = address.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view{} : address.substr(slash + 1);
  HttpAddress result;
  // The path is already split off, so a colon in it is not taken for a port. "host:8080/v.txt"
  // gives host, 8080 and "/v.txt".
  if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    const std::optional<int> port = ParsePort(authority.substr(colon + 1));
    if (!port) return std::nullopt;
    result.port = *port;
    authority = authority.substr(0, colon);
  }
  if (!IsHostName(authority) || !IsRequestSafe(path)) return std::nullopt;
  result.host = std::string(authority);
  result.path = "/" + std::string(path);
  return result;
}

std::string VersionRequest(const HttpAddress& address, std::string_view agent) {
  std::string request;
  // The empty last element becomes the blank line that ends the headers. "Connection: close" has
  // the server hang up after its answer, which is what ends the loop in Receive.
  for (const std::string& line : {"GET " + address.path + " HTTP/1.0", "Host: " + address.host,
                                  std::string("Accept: */*"), "User-Agent: " + std::string(agent),
                                  std::string("Connection: close"), std::string()})
    request += line + "\r\n";
  return request;
}

std::string VersionFromResponse(std::string_view text) {
  constexpr std::string_view kBlankLine = "\r\n\r\n";
  const size_t headersEnd = text.find(kBlankLine);
  if (headersEnd == std::string_view::npos) return {};
  std::string_view body = text.substr(headersEnd + kBlankLine.size());
  // Without a second blank line find gives npos and substr keeps the whole body. A body of a
  // space, "2157" and a line feed ends up as "215".
  body = body.substr(0, body.find(kBlankLine));
  while (!body.empty() && IsBlank(body.front())) body.remove_prefix(1);
  while (!body.empty() && IsBlank(body.back())) body.remove_suffix(1);
  return std::string(body.substr(0, 3));
}

std::string FetchLatestVersion(const std::string& address, const std::string& agent) {
  if (address.empty()) return {};
  const std::optional<HttpAddress> target = ParseHttpAddress(address);
  if (!target) return {};
  // Taken once, before connecting, so time spent there is no longer available for sending and
  // receiving.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kUpdateTimeLimitMs);
  const Socket connection = Connect(*target, deadline);
  if (!connection.Open() || !SendAll(connection.fd(), VersionRequest(*target, agent), deadline)) return {};
  return VersionFromResponse(Receive(connection.fd(), deadline));
}

int LeadingNumber(std::string_view text) {
  int number = 0;
  // Nine digits cannot overflow; the fetched text has three at most anyway.
  for (size_t i = 0; i < text.size() && i < 9 && IsAsciiDigit(text[i]); ++i) number = number * 10 + (text[i] - '0');
  return number;
}

UpdateOutcome UpdateOutcomeOf(int latest) {
  // 0 stands for a failed fetch and for text without a leading digit alike, so it cannot serve as
  // a real version number.
  if (latest == 0) return UpdateOutcome::ConnectionProblem;
  return latest > kVersionNumber ? UpdateOutcome::NewVersion : UpdateOutcome::Current;
}

std::string VersionInfoAddress() {
  if (const char* url = std::getenv(kUpdateUrlVariable); url && *url) return url;
  return product::kVersionUrl;
}

UpdateOutcome CheckLatestVersion(const std::string& address) {
  return UpdateOutcomeOf(LeadingNumber(FetchLatestVersion(address, ProgramTitle())));
}

std::optional<int> UpdateIntervalDays(int range) {
  switch (range) {
    case 0: return 1;
    case 1: return 7;
    case 3: return 90;
    case 4: return 180;
    case 5: return std::nullopt;
    // Code 2 and unknown codes share the 30 days.
    default: return 30;
  }
}

bool RunScheduledUpdateCheck(Settings& s, std::string_view logMode, std::int32_t now,
                             const std::function<bool()>& ask, const std::function<void()>& check) {
  if (logMode == "T") return false;
  const std::optional<int> days = UpdateIntervalDays(s.UpdateRange);
  if (!days) return false;
  // Summed in 64 bits, as a late date plus 180 days can exceed 32. With range 1 and UpdateDate
  // 1000000 the limit is 1604800: at that second nothing happens, one second later it asks.
  if (static_cast<std::int64_t>(now) <= static_cast<std::int64_t>(s.UpdateDate) + std::int64_t{*days} * 86400)
    return false;
  if (ask()) check();
  // Set after a refusal too, so the question returns only after another full interval.
  s.UpdateDate = now;
  return true;
}

}  // namespace rv::shell
