#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the Windows programs under
# Wine, the sanitizer build, and a short run of the fuzz targets.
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
# Leaks are checked; one inside a system library is suppressed by name in this file.
export LSAN_OPTIONS="suppressions=$here/tests/lsan-suppressions.txt"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs" -LE no-sanitizer

# The fuzz targets (clang, libFuzzer), a short run of each.
bash scripts/fuzz.sh
