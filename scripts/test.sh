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

bash scripts/build.sh build-asan -DONDREL_SANITIZE=ON -DONDREL_BUILD_BENCH=OFF
# Leaks are checked; one inside a system library is suppressed by name in this file.
export LSAN_OPTIONS="suppressions=$here/tests/lsan-suppressions.txt"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs" -LE no-sanitizer

# The fuzz targets (clang, libFuzzer), a short run of each.
bash scripts/fuzz.sh
