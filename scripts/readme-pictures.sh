#!/usr/bin/env bash
# Takes the README's pictures anew: runs scripts/screenshots.sh on the demo and copies
# the agreement dialog, the main window during the update and the "Flash ok!"
# question to docs/images.
#
#   bash scripts/readme-pictures.sh [LAUNCHER]      (default build/zeb-ondrel)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
launcher="${1:-$here/build/zeb-ondrel}"
shots="$(mktemp -d)"
trap 'rm -rf -- "$shots"' EXIT

bash "$here/scripts/screenshots.sh" "$launcher" "$shots/all"
mkdir -p "$here/docs/images"
cp "$shots/all/1-agreement-dialog.png" "$here/docs/images/agreement-dialog.png"
cp "$shots/all/5-main-window-while-programming.png" "$here/docs/images/update-running.png"
# The question over the main window, without the empty screen around them.
convert "$shots/all/6-flash-ok.png" -trim +repage "$here/docs/images/flash-ok.png"
echo "readme-pictures: docs/images renewed"
