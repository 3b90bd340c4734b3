#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64, for 32-bit (build-win32) and
# 64-bit Windows (build-win64), and runs their tests under Wine:
#   - 32-bit: every test the Windows build has (the unit tests of transport,
#     package, identification, update, ui, emulated and pass-through managers, the
#     Windows system layer, the SPTI manager, the packaging stub), and
#     ondrel-sim.exe's transcripts of every scenario against the Linux build's;
#   - 64-bit: the programs, and the tests where the pointer size changes the
#     layouts (pass-through manager, SPTI manager, system layer, stub).
#
#   bash scripts/windows-test.sh LINUX_BUILD     (LINUX_BUILD: the built Linux tree, e.g. build)
set -euo pipefail
if (($# != 1)); then
  echo "usage: $0 LINUX_BUILD" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")/.." && pwd)"
linux_sim="$(cd "$1" && pwd)/tools/ondrel-sim"
cd "$here"
jobs="$(nproc)"
[ -x "$linux_sim" ] || { echo "windows-test: no Linux ondrel-sim at $linux_sim" >&2; exit 1; }

bash scripts/build.sh build-win32 -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchains/mingw-w64-i686.cmake" \
  -DONDREL_LINUX_SIM="$linux_sim"
cmake -S . -B build-win64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchains/mingw-w64-x86_64.cmake" >/dev/null
readonly win64_tests="aspi_pass_through_test|aspi_spti_test|os_win32_test|packaging_stub_test"
cmake --build build-win64 --parallel "$jobs" --target aspi_spti aspi_emu ondrel-sim ${win64_tests//|/ }

xvfb_pid=""
prefixes=("$here/build-win32/wine-prefix" "$here/build-win64/wine-prefix")
cleanup() {
  for prefix in "${prefixes[@]}"; do
    [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  true
}
trap cleanup EXIT

# A display for the tests that make windows, and a Wine server per prefix that
# stays up for the whole run instead of starting with every program.
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for ((i = 0; i < 300; i++)); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "windows-test: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$display_file" ] || { echo "windows-test: Xvfb did not become ready" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"
rm -f "$display_file"
for prefix in "${prefixes[@]}"; do
  # A server the build's own Wine runs left behind would refuse to become persistent.
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  mkdir -p "$prefix"
  WINEPREFIX="$prefix" wineserver -p </dev/null >/dev/null 2>&1
  bash scripts/wine-run.sh "$prefix" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1
done

ctest --test-dir build-win32 --output-on-failure --parallel "$jobs"
ctest --test-dir build-win64 --output-on-failure --parallel "$jobs" -R "$win64_tests"
