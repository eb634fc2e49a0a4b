#pragma once
// Messages between the batch and its worker processes: a list of strings, each sent with
// its length, over a stream socket.
#include <string>
#include <vector>

namespace rv {

using Message = std::vector<std::string>;

// Whole messages or nothing: false when the peer has gone or the stream is broken.
bool SendMessage(int fd, const Message& message);
bool ReceiveMessage(int fd, Message& message);

}  // namespace rv
