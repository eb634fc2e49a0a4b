#!/usr/bin/env bash
# Fresh Debian 12 machine: install dependencies, build, run the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DRV_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"
bash scripts/main-job.sh build
