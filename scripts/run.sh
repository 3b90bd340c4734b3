#!/usr/bin/env bash
# Sets up, builds and starts ZEB Ondrel: on this computer's CD/DVD drives, or the
# demo with one emulated ZEB drive when there is no such drive. Installs only what
# the program needs and builds only the program, its launcher and the two ASPI
# managers, in build-run/ (the tests have their own build trees).
#
#   bash scripts/run.sh          real drives (the demo where there is none)
#   bash scripts/run.sh demo     the demo; it never restarts the computer
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

mode="${1:-}"
case "$mode" in
  "" | demo) ;;
  *) echo "usage: bash scripts/run.sh [demo]" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: ZEB Ondrel needs a graphical desktop; no display was found." >&2
  exit 1
fi

echo "run: checking the Debian packages ZEB Ondrel needs"
bash scripts/setup.sh run
if [ -x build-run/zeb-ondrel ]; then
  echo "run: building what changed in build-run"
else
  echo "run: building ZEB Ondrel in build-run (the first time takes a couple of minutes)"
fi
bash scripts/build.sh build-run --target zeb-ondrel-launcher \
  -DONDREL_BUILD_TESTS=OFF -DONDREL_BUILD_BENCH=OFF

# CD/DVD drives show up as sr block devices.
if [ -z "$mode" ] && ! compgen -G "/sys/class/block/sr*" >/dev/null; then
  echo "run: no CD/DVD drive found; starting the demo with an emulated drive."
  mode=demo
fi
echo "run: starting build-run/zeb-ondrel${mode:+ $mode}; close its window or press Exit to end it"
exec build-run/zeb-ondrel ${mode:+"$mode"}
