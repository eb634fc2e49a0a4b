// The launcher's everyday job: a background conversion whose exit code reaches the caller.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/dng_writer.h"
#include "support/run_process.h"

namespace fs = std::filesystem;

namespace {

// Runs the real converter through the launcher on a freshly written DNG file and checks that
// success and failure codes come back unchanged, that no output leaks through, and that the
// picture was written.
TEST(RunhiddenConverter, PassesTheConvertersExitCode) {
  // The process id keeps test runs at the same time apart; leftovers under a reused id are removed
  // first.
  const fs::path dir = fs::path(::testing::TempDir()) / ("runhidden-conv-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  const std::string raw = (dir / "shot.dng").string();
  rv::test::DngOptions options;
  options.withPreview = true;
  ASSERT_TRUE(rv::test::WriteDng(raw, options));

  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{RV_VELINXCMD, "-i", raw, "-o", (dir / "out").string()}, 0},
      {{RV_VELINXCMD, "-i", raw, "--width", "800"}, 2},
      {{RV_VELINXCMD, "-i", (dir / "missing.dng").string()}, 2},
  };
  for (const auto& c : cases) {
    auto r = rv::test::RunProcess(RV_RUNHIDDEN, c.args);
    // The third argument is the input path, which names the failing case.
    EXPECT_EQ(r.exitCode, c.code) << c.args[2];
    EXPECT_EQ(r.out, "");  // the converter's lines go nowhere
  }
  EXPECT_TRUE(fs::exists(dir / "out" / "shot.jpg"));
  fs::remove_all(dir);
}

}  // namespace
