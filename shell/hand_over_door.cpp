/*
 * A background thread polls the listening socket and a wake pipe, accepts one connection at a
 * time, reads its files and queues their delivery on the main thread. The connection travels with
 * the queued call and its answer callback, so the socket stays open until the last of them is
 * gone. The destructor writes to the pipe and joins the thread before it closes the descriptors
 * polled there.
 */
#include "shell/hand_over_door.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/app.h>

#include <cerrno>
#include <memory>

#include "cli/window_door.h"

namespace rv::shell {

namespace {

// A start's request waits this long for its files to arrive.
constexpr int kReadMilliseconds = 5000;

// One accepted connection; closing it without an answer tells the start to try again.
struct Connection {
  explicit Connection(int descriptor) : fd(descriptor) {}
  ~Connection() {
    if (fd >= 0) close(fd);
  }
  int fd;
};

}  // namespace

HandOverDoor::HandOverDoor(int listenSocket, Deliver deliver) : listen_(listenSocket), deliver_(std::move(deliver)) {
  if (listen_ < 0) return;
  if (pipe2(wake_, O_CLOEXEC) != 0) {
    close(listen_);
    listen_ = -1;
    return;
  }
  thread_ = std::thread([this] { Run(); });
}

HandOverDoor::~HandOverDoor() {
  if (thread_.joinable()) {
    const char stop = 1;
    while (write(wake_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int fd : {listen_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
}

void HandOverDoor::Run() {
  for (;;) {
    pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    auto connection = std::make_shared<Connection>(fd);
    auto files = ReceiveFiles(fd, kReadMilliseconds);
    // After a failed read the last owner of the connection ends here, which closes the socket
    // without an answer.
    if (!files || !wxTheApp) continue;
    wxTheApp->CallAfter([deliver = deliver_, files = std::move(*files), connection]() mutable {
      deliver(std::move(files), [connection] { AnswerQueued(connection->fd); });
    });
  }
}

}  // namespace rv::shell
