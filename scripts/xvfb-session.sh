# Drives the demo's windows on a virtual X display. Sourced by scripts/screenshots.sh
# and by the tests that start the program under Xvfb; not run by itself.
#
# The sourcing script sets `wait_seconds` (the bound of every wait) and starts the
# program with start_in_background, which sets `launcher_pid`. Both background
# processes are ended when the script ends. A failure inside a command
# substitution ends the script too.
shopt -s inherit_errexit

fail() {
  echo "${0##*/}: $*" >&2
  exit 1
}

xvfb_pid=""
launcher_pid=""
stop_session() {
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null && wait "$launcher_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  true
}
trap stop_session EXIT

# Starts Xvfb on a free display and exports DISPLAY: Xvfb names the display it took
# once it is ready. Its log goes to DIR/xvfb.log.
start_xvfb() {
  local dir="$1" display_file="$1/display" i
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for ((i = 0; i < wait_seconds * 10; i++)); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
    sleep 0.1
  done
  [ -s "$display_file" ] || fail "Xvfb did not become ready"
  export DISPLAY=":$(head -n1 "$display_file")"
}

# Starts COMMAND... in a process group of its own, as a start from a terminal is,
# with its output in LOG: start_in_background LOG COMMAND...
start_in_background() {
  local log="$1"
  shift
  setsid "$@" >"$log" 2>&1 &
  launcher_pid=$!
}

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
  local id i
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

# Accept in the agreement dialog and OK in the message that follows; echoes the
# main window's id. PICTURE, when given, is a picture of the screen with the message.
accept_agreement() {
  local dialog="$1" picture="${2:-}" box
  # Accept: the button's centre in the dialog's design (232, 240, 75 x 25).
  click "$dialog" 269 252
  box="$(wait_for_window "Pelvar" "$dialog")"
  if [ -n "$picture" ]; then
    sleep 0.5  # let the window paint before the picture is taken
    import -window root "$picture"
  fi
  timeout 10 xdotool windowfocus --sync "$box" key Return
  wait_for_window " Pelvarv3M1.2"
}

# Waits until the program has ended and sets `end_status` to its exit status. Not
# in a subshell: only this shell can collect the program.
wait_for_end() {
  local i
  for ((i = 0; i < wait_seconds * 10; i++)); do
    kill -0 "$launcher_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$launcher_pid" 2>/dev/null && fail "the program did not end"
  end_status=0
  wait "$launcher_pid" || end_status=$?
  launcher_pid=""
}
