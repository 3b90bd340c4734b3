#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

bash scripts/build.sh build
ctest --test-dir build --output-on-failure --parallel "$jobs"

# The Windows programs, cross-built and tested under Wine.
bash scripts/windows-test.sh build

bash scripts/build.sh build-asan -DONDREL_SANITIZE=ON -DONDREL_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs" -LE no-sanitizer
