#!/usr/bin/env bash
# Runs the demo on a virtual X display and takes a screenshot of each window on the
# way: the agreement dialog, the message after Accept, the main window. Checks that
# each window appears with its caption, that a Ctrl-C or hangup leaves the program
# running, that a second start ends without a window,
# that the dialog is hidden after Accept, and that Exit ends the program and the
# launcher's private directory goes with it.
#
#   bash scripts/screenshots.sh LAUNCHER OUTDIR      (LAUNCHER: build/zeb-ondrel)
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

fail() {
  echo "screenshots: $*" >&2
  exit 1
}

xvfb_pid=""
launcher_pid=""
cleanup() {
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null && wait "$launcher_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  true
}
trap cleanup EXIT

# A free display: Xvfb names the one it took once it is ready.
display_file="$out/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>"$out/xvfb.log" &
xvfb_pid=$!
for ((i = 0; i < wait_seconds * 10; i++)); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
  sleep 0.1
done
[ -s "$display_file" ] || fail "Xvfb did not become ready"
export DISPLAY=":$(head -n1 "$display_file")"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime"

# The id of a viewable top-level window with exactly this caption, other than those given.
find_window() {
  local caption="$1"
  shift
  local id
  for id in $(xwininfo -root -tree | awk -v caption="\"$caption\":" 'index($0, caption) { print $1 }'); do
    case " $* " in *" $id "*) continue ;; esac
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' && echo "$id" && return 0
  done
  return 1
}

wait_for_window() {
  local id
  for ((i = 0; i < wait_seconds * 5; i++)); do
    id="$(find_window "$@")" && echo "$id" && return 0
    kill -0 "$launcher_pid" 2>/dev/null || fail "the program ended before \"$1\" appeared"
    sleep 0.2
  done
  fail "no window \"$1\" appeared"
}

# Clicks at a point of a window's client area.
click() {
  local id="$1" x="$2" y="$3" left top
  left="$(xwininfo -id "$id" | awk '/Absolute upper-left X/ { print $4 }')"
  top="$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ { print $4 }')"
  xdotool mousemove "$((left + x))" "$((top + y))" click 1
}

# In a process group of its own, as a start from a terminal is.
setsid "$launcher" demo >"$out/program.log" 2>&1 &
launcher_pid=$!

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

# Accept: the button's centre in the dialog's design (232, 240, 75 x 25).
click "$dialog" 269 252
box="$(wait_for_window "Pelvar" "$dialog")"
sleep 0.5
import -window root "$out/2-accept-message.png"
timeout 10 xdotool windowfocus --sync "$box" key Return

main="$(wait_for_window " Pelvarv3M1.2")"
sleep 0.5
import -window "$main" "$out/3-main-window.png"
import -window root "$out/4-screen.png"
xwininfo -id "$dialog" | grep -q 'Map State: IsUnMapped' || fail "the agreement dialog is still shown after Accept"

# Exit: on pCtrl (0, 72), the button at (176, 8, 100 x 30).
click "$main" 226 95
for ((i = 0; i < wait_seconds * 10; i++)); do
  kill -0 "$launcher_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$launcher_pid" 2>/dev/null && fail "Exit did not end the program"
status=0
wait "$launcher_pid" || status=$?
launcher_pid=""
[ "$status" = 0 ] || fail "the program ended with status $status: $(cat "$out/program.log")"
[ ! -e "$workdir" ] || fail "the private directory was left behind"
echo "screenshots: the windows of the demo are in $out"
