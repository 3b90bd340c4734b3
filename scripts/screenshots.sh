#!/usr/bin/env bash
# Runs the demo on a virtual X display and takes a screenshot of each window on the
# way: the agreement dialog, the message after Accept, the main window. Checks that
# each window appears with its caption, that a Ctrl-C or hangup leaves the program
# running, that a second start ends without a window,
# that the dialog is hidden after Accept, and that Exit ends the program and the
# launcher's private directory goes with it. Then a second start goes through a
# whole update and ends when the question of "Flash ok!" is answered No.
#
#   bash scripts/screenshots.sh LAUNCHER OUTDIR      (LAUNCHER: build/zeb-ondrel or an installed zeb-ondrel)
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 LAUNCHER OUTDIR" >&2
  exit 2
fi
launcher="$1"
out="$2"
readonly wait_seconds=30

rm -rf "$out"
mkdir -p "$out"
runtime="$out/runtime"
mkdir -m 0700 "$runtime"

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb-session.sh"

start_xvfb "$out"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime"

start_in_background "$out/program.log" "$launcher" demo

dialog="$(wait_for_window "Pelvar")"
sleep 0.5  # let the window paint before the picture is taken
import -window "$dialog" "$out/1-agreement-dialog.png"

workdir="$(find "$runtime" -maxdepth 1 -name 'zeb-ondrel.*' -type d)"
[ -n "$workdir" ] || fail "the launcher made no private directory"
[ "$(stat -c %a "$workdir")" = 700 ] || fail "the private directory is not 0700"
[ -f "$workdir/wnaspi32.so" ] || fail "the ASPI manager is not in the private directory"

# A Ctrl-C or a closed terminal does not end the program: the second start below
# finds it still running.
kill -INT -- "-$launcher_pid"
kill -HUP -- "-$launcher_pid"

# A second start finds the running instance, brings it forward and ends at once.
timeout "$wait_seconds" "$launcher" demo >"$out/second-start.log" 2>&1 ||
  fail "a second start did not end by itself with 0: $(cat "$out/second-start.log")"
if find_window "Pelvar" "$dialog" >/dev/null; then fail "a second start opened a window"; fi

main="$(accept_agreement "$dialog" "$out/2-accept-message.png")"
sleep 0.5
import -window "$main" "$out/3-main-window.png"
import -window root "$out/4-screen.png"
xwininfo -id "$dialog" | grep -q 'Map State: IsUnMapped' || fail "the agreement dialog is still shown after Accept"

# Exit: on pCtrl (0, 72), the button at (176, 8, 100 x 30).
click "$main" 226 95
wait_for_end
[ "$end_status" = 0 ] || fail "the program ended with status $end_status: $(cat "$out/program.log")"
[ ! -e "$workdir" ] || fail "the private directory was left behind"

# A whole update on a new start: Accept, Update, and No to the question of "Flash ok!".
start_in_background "$out/update.log" "$launcher" demo
main="$(accept_agreement "$(wait_for_window "Pelvar")")"
# Update: on pCtrl (0, 72), the button at (16, 8, 105 x 30).
click "$main" 68 95
sleep 1  # writing and the drive's return take seconds: a picture midway
import -window "$main" "$out/5-update-running.png"
question="$(wait_for_window "OK")"
sleep 0.5
import -window "$question" "$out/6-flash-ok.png"
timeout 10 xdotool windowfocus --sync "$question" key alt+n
wait_for_end
[ "$end_status" = 0 ] || fail "the update ended with status $end_status: $(cat "$out/update.log")"
[ -z "$(ls -A "$runtime")" ] || fail "the update left a private directory behind"
echo "screenshots: the windows of the demo are in $out"
