#!/usr/bin/env bash
# The real program on a virtual X display with a window manager, driven as a
# person drives it.
#
#   update LAUNCHER PROBE CONTAINER OUTDIR
#     The demo through LAUNCHER (configured with the recording manager), whose
#     drive programs its flash for a few seconds. Accept, then Update with the
#     window manager held for half a second from the click, as a busy desktop
#     lags: the window stays where it was. While the drive programs: the window is
#     painted, answers _NET_WM_PING within a second, and a SIGTERM to the program
#     and one to the launcher do not end it. It ends with "Flash ok!", normally,
#     and the drive's flash holds CONTAINER over the programmed range.
#
#   startup-box PROGRAM MANAGER DRIVE OUTDIR
#     PROGRAM with MANAGER as its ASPI manager and a drive (DRIVE, a configuration
#     of the emulator) that makes start-up show a message before any window: the
#     box, minimised, comes back on a second start.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../../scripts/x-session.sh
source "$here/../../../scripts/x-session.sh"
in_own_network_namespace "$0" "$@"
readonly wait_seconds=60

scenario="$1"
out="${*: -1}"
rm -rf "$out"
mkdir -p "$out"
session_dir="$out"
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  stop_x_session
}
trap cleanup EXIT
start_x_session wm

window_state() { xprop -id "$1" WM_STATE | awk '/window state:/ { print $3 }'; }
is_state() { [ "$(window_state "$1")" = "$2" ]; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; }
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
# The program asks for no close box: its motif hints name functions, close not
# among them (window managers may draw one all the same, as openbox does).
asks_for_no_close_box() {
  local flags functions _
  read -r flags functions _ < <(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
  ((flags & 1)) && ! ((functions & 0x20))
}
ended() { ! kill -0 "$1" 2>/dev/null; }

# Waits for the process to end and fails unless it ended with 0.
expect_normal_end() {
  local pid="$1" status=0
  program_pid=""
  wait_until "the program to end" ended "$pid"
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "the program ended with status $status"
}

# The whole window, frame included, lies in the middle of the 1024 x 768 screen.
expect_centred() {
  local x y left right top bottom
  read -r x y < <(client_position "$1")
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r width height < <(xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
  local centre_x=$(((x - left) + (left + width + right) / 2)) centre_y=$(((y - top) + (top + height + bottom) / 2))
  ((centre_x >= 511 && centre_x <= 513 && centre_y >= 383 && centre_y <= 385)) ||
    fail "the window's middle is at $centre_x,$centre_y, not the screen's (512,384)"
}

run_update() {
  local launcher="$1" probe="$2" container="$3" record="$out/record"
  mkdir "$record"
  export ONDREL_TEST_RECORD_DIR="$record"
  setsid "$launcher" demo >"$out/program.log" 2>&1 &
  local launcher_pid=$!
  program_pid=$launcher_pid
  local dialog main box before after program question start length
  dialog="$(wait_for_window "Pelvar")"
  program="$(pgrep -P "$launcher_pid")"

  click "$dialog" 269 252  # Accept
  box="$(wait_for_window "Pelvar" "$dialog")"
  press_key "$box" Return
  main="$(wait_for_window " Pelvarv3M1.2")"
  wait_until "the window manager to frame the main window" framed "$main"
  expect_centred "$main"
  before="$(client_position "$main")"

  # Update, with the window manager held from the click for half a second.
  kill -STOP "$wm_pid"
  click "$main" 68 95
  sleep 0.5
  kill -CONT "$wm_pid"
  wait_until "the close box to be taken away" asks_for_no_close_box "$main"
  # A window taken down and up again would wait for the window manager to place it.
  wait_until "the main window to be shown" viewable "$main"
  after="$(client_position "$main")"
  [ "$after" = "$before" ] || fail "Update moved the window from $before to $after"

  wait_until "the drive to program its flash" test -e "$record/programming"
  "$probe" painted "$main" || fail "the main window is not painted while the drive programs"
  "$probe" ping "$main" 1000 || fail "the main window does not answer the window manager"
  import -window "$main" "$out/main-window-while-programming.png"
  kill -TERM "$program"
  kill -TERM "$launcher_pid"

  question="$(wait_for_window "OK")"  # "Flash ok!", the update's last question
  kill -0 "$program" 2>/dev/null || fail "a SIGTERM ended the program during the update"
  [ ! -e "$record/flash.bin" ] || fail "the ASPI manager was released during the update"
  press_key "$question" Return  # Yes: the demo announces the restart
  expect_normal_end "$launcher_pid"
  grep -q "the computer would restart now" "$out/program.log" || fail "no restart: $(cat "$out/program.log")"

  [ -e "$record/flash.bin" ] || fail "the program did not release the ASPI manager"
  read -r start length <"$record/programmed"
  cmp -n "$length" -i "$start:$start" "$record/flash.bin" "$container" ||
    fail "the drive's flash differs from the package over $start + $length"
}

run_startup_box() {
  local program="$1" manager="$2" drive="$3" workdir="$out/work" box
  mkdir -m 0700 "$workdir"
  cp "$manager" "$workdir/wnaspi32.so"
  (cd "$workdir" && ONDREL_EMU_CONFIG="$drive" exec "$program") >"$out/program.log" 2>&1 &
  local first=$!
  program_pid=$first
  box="$(wait_for_window "ZEB Ondrel")"
  xdotool windowminimize "$box"
  wait_until "the box to be minimised" is_state "$box" Iconic

  (cd "$workdir" && timeout "$wait_seconds" "$program") >"$out/second-start.log" 2>&1 ||
    fail "a second start did not end by itself with 0: $(cat "$out/second-start.log")"
  wait_until "the box to come back" is_state "$box" Normal
  find_window "ZEB Ondrel" >/dev/null || fail "the box is not shown"
  press_key "$box" Return
  expect_normal_end "$first"
}

case "$scenario" in
  update) run_update "$2" "$3" "$4" ;;
  startup-box) run_startup_box "$2" "$3" "$4" ;;
  *) fail "unknown scenario $scenario" ;;
esac
echo "$(basename "$0"): $scenario passed"
