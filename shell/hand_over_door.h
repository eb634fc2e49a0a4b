#pragma once
// The window's door for the files of later starts (cli/window_door.h): a thread accepts this
// user's connections on the listening socket velinxcmd opened, reads their files and hands
// them to the main thread; a start is answered once the window has queued its files.
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace rv::shell {

class HandOverDoor {
 public:
  // Runs on the main thread; queued() answers the start and may be called later (while the
  // window converts). A request dropped without calling it tells the start its files were
  // not taken.
  using Deliver = std::function<void(std::vector<std::string> files, std::function<void()> queued)>;
  // Takes over listenSocket (-1: no door).
  HandOverDoor(int listenSocket, Deliver deliver);
  ~HandOverDoor();  // closes the door; requests not yet answered are dropped
  HandOverDoor(const HandOverDoor&) = delete;
  HandOverDoor& operator=(const HandOverDoor&) = delete;

 private:
  void Run();

  int listen_ = -1;
  int wake_[2] = {-1, -1};
  Deliver deliver_;
  std::thread thread_;
};

}  // namespace rv::shell
