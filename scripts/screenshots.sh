#!/usr/bin/env bash
# Runs the demo on a virtual X display with a window manager and takes a
# screenshot of each window on the way: the agreement dialog, the message after
# Accept, the main window, the main window while the drive programs its flash,
# and the question at the end. Checks that each window appears with its
# caption, that a Ctrl-C or hangup leaves the program running, that a second
# start ends without a window, that the dialog is hidden after Accept, that Exit
# ends the program and the launcher's private directory goes with it, and that
# an update ends with "Flash ok!" and leaves no private directory behind.
#
#   bash scripts/screenshots.sh LAUNCHER OUTDIR      (LAUNCHER: build/zeb-ondrel or an installed zeb-ondrel)
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 LAUNCHER OUTDIR" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=x-session.sh
source "$here/x-session.sh"
in_own_network_namespace "$0" "$@"
launcher="$1"
out="$2"
readonly wait_seconds=60

rm -rf "$out"
mkdir -p "$out"
session_dir="$out"
program_pid=""
launcher_pid=""
cleanup() {
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null && wait "$launcher_pid" 2>/dev/null
  stop_x_session
}
trap cleanup EXIT
start_x_session wm

# In a process group of its own, as a start from a terminal is.
start_demo() {
  setsid "$launcher" demo >"$out/program-$1.log" 2>&1 &
  launcher_pid=$!
  program_pid=$launcher_pid
}

launcher_ended() { ! kill -0 "$launcher_pid" 2>/dev/null; }

wait_for_end() {
  local status=0
  program_pid=""
  wait_until "$1" launcher_ended
  wait "$launcher_pid" || status=$?
  launcher_pid=""
  [ "$status" = 0 ] || fail "the program ended with status $status"
}

# Accepts the agreement and answers the message that follows; prints the main window.
accept_agreement() {
  local dialog="$1" box
  # Accept: the button's centre in the dialog's design (232, 240, 75 x 25).
  click "$dialog" 269 252
  box="$(wait_for_window "Pelvar" "$dialog")"
  [ -z "${2:-}" ] || { sleep 0.5; import -window root "$2"; }
  press_key "$box" Return
  wait_for_window " Pelvarv3M1.2"
}

# --- The windows, and Exit ---
start_demo exit
dialog="$(wait_for_window "Pelvar")"
sleep 0.5  # let the window paint before the picture is taken
import -window "$dialog" "$out/1-agreement-dialog.png"

workdir="$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'zeb-ondrel.*' -type d)"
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
wait_for_end "Exit to end the program"
[ ! -e "$workdir" ] || fail "the private directory was left behind"

# --- An update ---
start_demo update
main="$(accept_agreement "$(wait_for_window "Pelvar")")"
# Update: on pCtrl (0, 72), the button at (16, 8, 105 x 30). The chunks take well
# under a second; the demo drive then programs its flash for eight.
click "$main" 68 95
sleep 2
import -window "$main" "$out/5-main-window-while-programming.png"
question="$(wait_for_window "OK")"
sleep 0.5
import -window root "$out/6-flash-ok.png"
press_key "$question" Escape  # No: no restart, the program ends
wait_for_end "the update to end the program"
[ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "the update left a private directory behind"
echo "screenshots: the windows of the demo are in $out"
