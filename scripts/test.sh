#!/usr/bin/env bash
# Builds everything and runs every test: once under AddressSanitizer and
# UndefinedBehaviorSanitizer (the window tests aside; RV_SKIP_SANITIZE=1 leaves this out), then
# the full suite.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
jobs="$(nproc)"

if [ -z "${RV_SKIP_SANITIZE:-}" ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${RV_ASAN_OPTIONS:+:$RV_ASAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DRV_SANITIZE=ON -DRV_BUILD_BENCH=OFF
  # The drawing module is loaded by the tests at run time, so it is built here too.
  cmake --build build-asan -j"$jobs" --target velinx_tests velinx_draw_tests velinx_draw
  (cd build-asan && ctest --output-on-failure -j"$jobs" -E '_NOT_BUILT')
  unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
fi

build="${BUILD_DIR:-build-tests}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$jobs"
cd "$build"
if command -v xvfb-run >/dev/null; then
  # The window tests need a display; the rest ignore it.
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$jobs"
else
  ctest --output-on-failure -j"$jobs"
fi
