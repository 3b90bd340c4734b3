#!/usr/bin/env bash
# The launcher and the session's display: without a display it can reach it says so
# in one line and ends with 1 before the program starts; with a Wayland display that
# does not answer and an X display that does, the program's windows come up on X.
#
#   bash launcher_display_test.sh LAUNCHER OUTDIR
set -euo pipefail

# shellcheck source=../../scripts/x-session.sh
source "$(dirname "$0")/../../scripts/x-session.sh"
in_own_network_namespace "$0" "$@"
launcher="$1"
out="$2"
readonly wait_seconds=30
rm -rf "$out"
mkdir -p "$out"
session_dir="$out"
runtime="$out/runtime"
mkdir -m 0700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
program_pid=""
trap stop_x_session EXIT

# An X display number that no server has taken.
free_x_display() {
  local n
  for ((n = 90; ; n++)); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo ":$n"; return; }
  done
}

# Each case: the environment, then the words the one line must hold.
check_refused() {
  local name="$1" expected="$2"
  shift 2
  local status=0
  env "$@" "$launcher" demo >"$out/$name.out" 2>"$out/$name.err" || status=$?
  [ "$status" = 1 ] || fail "$name: the launcher ended with $status, not 1: $(cat "$out/$name.err")"
  [ ! -s "$out/$name.out" ] || fail "$name: the launcher wrote to standard output"
  [ "$(wc -l <"$out/$name.err")" = 1 ] || fail "$name: not one line: $(cat "$out/$name.err")"
  grep -q "needs a graphical desktop (X11 or Wayland)" "$out/$name.err" ||
    fail "$name: the line does not say what is needed: $(cat "$out/$name.err")"
  grep -qF "$expected" "$out/$name.err" || fail "$name: the line does not say \"$expected\""
}

no_server="$(free_x_display)"
check_refused no-display "no display is set"
check_refused empty-display "no display is set" DISPLAY= WAYLAND_DISPLAY=
check_refused x-display-without-server "cannot connect to the X display $no_server" DISPLAY="$no_server"
check_refused wayland-display-without-compositor "cannot connect to the Wayland display wayland-none" \
  WAYLAND_DISPLAY=wayland-none
[ -z "$(ls -A "$runtime")" ] || fail "a refused start left a private directory behind"

# A Wayland display that does not answer beside a working X display: XWayland's case.
# The launcher picks the platform itself here, so the session's choice goes.
start_x_session
unset QT_QPA_PLATFORM
setsid env WAYLAND_DISPLAY=wayland-none "$launcher" demo >"$out/program.log" 2>&1 &
program_pid=$!
dialog="$(wait_for_window "Pelvar")"
# Exit: the button's centre in the dialog's design (344, 240, 75 x 25).
click "$dialog" 381 252
started=$program_pid
program_pid=""
ended() { ! kill -0 "$1" 2>/dev/null; }
wait_until "the program to end" ended "$started"
status=0
wait "$started" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status: $(cat "$out/program.log")"
echo "launcher_display_test: the launcher explains a missing display and falls back to X"
