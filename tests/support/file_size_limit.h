#pragma once
// A failing disk made at test time: while a FileSizeLimit lives, files of this process may
// grow to limit bytes and a longer write fails with EFBIG ("File too large"), the way a full
// disk fails with ENOSPC. The signal such a write raises is ignored meanwhile.
#include <csignal>

#include <sys/resource.h>

namespace rv::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) : previous_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int);
};

}  // namespace rv::test
