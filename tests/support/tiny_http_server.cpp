#include "support/tiny_http_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace rv::test {

namespace {

using Clock = std::chrono::steady_clock;
// Longer than the client's own 10-second limit, so the client always gives up first.
constexpr auto kLifetime = std::chrono::seconds(20);
constexpr int kStepMs = 50;

// A socket bound to 127.0.0.1 on a port the system picks; -1 on failure.
int BoundSocket(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

// Waits in short steps so that a stop request is seen; false at the stop or the deadline.
bool WaitReadable(int fd, const std::atomic<bool>& stop, Clock::time_point deadline) {
  while (!stop && Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kStepMs) > 0) return true;
  }
  return false;
}

}  // namespace

TinyHttpServer::TinyHttpServer(std::string reply, Mode mode) : reply_(std::move(reply)), mode_(mode) {
  listener_ = BoundSocket(&port_);
  if (listener_ >= 0 && listen(listener_, 1) != 0) {
    close(listener_);
    listener_ = -1;
  }
  if (listener_ >= 0) thread_ = std::thread([this] { Serve(); });
}

TinyHttpServer::~TinyHttpServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
}

std::string TinyHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string TinyHttpServer::Request() {
  if (thread_.joinable()) thread_.join();
  return request_;
}

void TinyHttpServer::Serve() {
  const Clock::time_point deadline = Clock::now() + kLifetime;
  if (!WaitReadable(listener_, stop_, deadline)) return;
  const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  char buffer[1024];
  while (request_.find("\r\n\r\n") == std::string::npos && WaitReadable(client, stop_, deadline)) {
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request_.append(buffer, static_cast<size_t>(n));
  }
  if (mode_ == Mode::Answer) {
    send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
  } else {
    // Say nothing until the client closes its end.
    while (WaitReadable(client, stop_, deadline) && recv(client, buffer, sizeof buffer, 0) > 0) {
    }
  }
  close(client);
}

int ClosedPort() {
  int port = 0;
  const int fd = BoundSocket(&port);
  if (fd < 0) return 0;
  close(fd);
  return port;
}

}  // namespace rv::test
