#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (address and undefined
# sanitizers) in build-fuzz and runs each for the given seconds (default 25):
#   scripts/fuzz.sh [seconds]
# The corpus each one gathers stays in build-fuzz/tests/fuzz/corpus/ for the next run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-25}"

cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DONDREL_FUZZ=ON -DONDREL_BUILD_QT=OFF -DONDREL_BUILD_BENCH=OFF \
  -DONDREL_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$here/build-fuzz" --parallel "$(nproc)" --target ondrel_fuzz
ctest --test-dir "$here/build-fuzz" --output-on-failure -L fuzz
