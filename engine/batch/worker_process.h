#pragma once
// The program side of a batch worker: converts the files it is sent, one at a time.
namespace rv {

// The parameter that starts a worker: "--batch-worker=FD", FD being its end of the socket.
inline constexpr const char* kWorkerParameter = "--batch-worker=";

// Runs the worker on the socket fd until the batch closes it. Returns the process's exit code.
int RunBatchWorker(int fd);

}  // namespace rv
