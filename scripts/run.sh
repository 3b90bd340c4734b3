#!/usr/bin/env bash
# Sets up, builds and starts ZEB Ondrel: on this computer's CD/DVD drives, or the
# demo with one emulated ZEB drive when there is no such drive.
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

bash scripts/setup.sh
bash scripts/build.sh build

# CD/DVD drives show up as sr block devices.
if [ -z "$mode" ] && ! compgen -G "/sys/class/block/sr*" >/dev/null; then
  echo "run: no CD/DVD drive found; starting the demo with an emulated drive."
  mode=demo
fi
exec build/zeb-ondrel ${mode:+"$mode"}
