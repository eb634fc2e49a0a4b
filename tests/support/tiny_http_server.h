#pragma once
// A one-connection HTTP server on 127.0.0.1 for tests. It accepts one client, reads its
// request up to the blank line, then either sends a fixed reply and closes, or stays silent
// until the client gives up. Every wait is bounded, so a test that never connects still ends.
#include <atomic>
#include <string>
#include <string_view>
#include <thread>

namespace rv::test {

class TinyHttpServer {
 public:
  enum class Mode { Answer, Silent };
  explicit TinyHttpServer(std::string reply, Mode mode = Mode::Answer);
  ~TinyHttpServer();
  TinyHttpServer(const TinyHttpServer&) = delete;
  TinyHttpServer& operator=(const TinyHttpServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by path.
  std::string Url(std::string_view path) const;
  // The bytes the client sent; waits until the connection has ended.
  std::string Request();

 private:
  void Serve();

  std::string reply_;
  Mode mode_;
  int listener_ = -1;
  int port_ = 0;
  std::string request_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens (taken from the system, then released).
int ClosedPort();

}  // namespace rv::test
