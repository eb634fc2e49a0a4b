#pragma once
// One window per user and display, and the door through which a later start hands its files
// to that window: a local stream socket of this user, never the network.
#include <optional>
#include <string>
#include <vector>

namespace rv {

// The display a window would open on, as a name part: the Wayland display when there is
// one, else the X display without its screen (":0.0" and ":0" are one display); "" without
// either. Slashes and other characters a file name cannot hold become "_".
std::string DisplayKey();

struct InstanceNames {
  std::string lockPath;
  std::string socketAddress;  // a path, or an abstract name beginning with '\0'
};
// $XDG_RUNTIME_DIR/Rawvelin-<display>.lock and .socket; without a runtime folder a lock in
// /tmp named with the user's id, and an abstract socket name with it.
InstanceNames InstanceNamesFor(const std::string& displayKey);

// Takes the lock at path (kept for the life of the process); false when another process
// holds it.
bool TakeLock(const std::string& path);

// The listening socket at address for the holder of the lock (an old socket file is
// replaced), close-on-exec; -1 when it cannot be made.
int OpenDoor(const std::string& address);

enum class HandOver {
  Queued,    // the window has taken the files
  NoWindow,  // nobody listens at the address
  Failed,    // somebody listens but did not take them (another user, the window closed meanwhile)
};
// Sends files to the window listening at address and waits for its answer.
HandOver HandOverFiles(const std::string& address, const std::vector<std::string>& files);

// The window's side of one accepted connection: the files a start of the same user sent, or
// nothing (another user, a request that is not one, more than the limit, no end within
// timeoutMs).
std::optional<std::vector<std::string>> ReceiveFiles(int connection, int timeoutMs);
// Tells the start that its files are queued.
void AnswerQueued(int connection);

}  // namespace rv
