// What a worker process is given when it starts.
#include "engine/batch/batch_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/files.h"

namespace rv {
namespace {

// A worker gets its socket and nothing else of the batch's. A descriptor open without
// close-on-exec when a worker starts (a decoder's file on another thread, here one made so)
// would otherwise stay open in the worker for its whole life.
TEST(BatchWorkers, GetTheirSocketAndNoOtherDescriptor) {
  test::ScratchDir dir;
  const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(devnull, 0);
  const int stray = fcntl(devnull, F_DUPFD, 57);  // F_DUPFD: without close-on-exec
  close(devnull);
  ASSERT_GE(stray, 0);
  // A stand-in worker that notes what it was given and ends before it is ready.
  const std::string seen = dir / "seen", worker = dir / "worker.sh";
  ASSERT_TRUE(test::WriteTextFile(worker, "#!/bin/sh\n"
                                          "echo \"$1\" >> '" + seen + "'\n"
                                          "[ -e /proc/self/fd/3 ] && echo socket >> '" + seen + "'\n"
                                          "[ -e /proc/self/fd/" + std::to_string(stray) + " ] && echo stray >> '" +
                                          seen + "'\n"
                                          "exit 0\n"));
  ASSERT_EQ(chmod(worker.c_str(), 0700), 0);

  Settings s;
  ResetSettings(s, true);
  ConversionJob job;
  BatchOptions options;
  options.jobs = 1;
  options.workerProgram = worker;
  BatchRun run(s, job, options);
  QueuedTask task;
  task.input = dir / "a.dng";
  std::vector<BatchFileResult> results;
  run.Run({task}, [&](const BatchFileResult& r) { results.push_back(r); });
  close(stray);

  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].reason, "the conversion program could not be started");
  const test::Bytes lines = test::ReadFileBytes(seen);
  const std::string text(lines.begin(), lines.end());
  EXPECT_NE(text.find("--batch-worker=3\nsocket\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("stray"), std::string::npos) << text;
}

}  // namespace
}  // namespace rv
