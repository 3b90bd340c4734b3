#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks, which print one table of figures
# (docs/performance.md). Arguments go to the benchmark program, e.g.
# --benchmark_filter=command.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

bash scripts/setup.sh
cmake -S "$here" -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDREL_BUILD_BENCH=ON >/dev/null
cmake --build build --target ondrel_bench
build/bench/ondrel_bench "$@"
