# A virtual X display of the caller's own, with a window manager if asked for,
# and helpers to find, click and look at the program's windows. Sourced by
# scripts/screenshots.sh and the tests that drive the windows. The caller sets
# session_dir (an empty directory for the session's files) and wait_seconds, and
# may set program_pid (a process whose end stops every wait at once).

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# Runs the calling script again in a network namespace of its own: the program
# finds a running instance through an abstract socket, which belongs to the
# namespace, so no other instance on the machine can answer its starts. Exits 77
# (skipped) where no namespace can be made. Call as: in_own_network_namespace "$0" "$@"
in_own_network_namespace() {
  [ -n "${ONDREL_OWN_NETWORK_NAMESPACE:-}" ] && return 0
  export ONDREL_OWN_NETWORK_NAMESPACE=1
  unshare -n true 2>/dev/null && exec unshare -n bash "$@"
  unshare -rn true 2>/dev/null && exec unshare -rn bash "$@"
  echo "$(basename "$1"): no network namespace can be made here (unshare -n); skipped" >&2
  exit 77
}

# Waits, a bounded time, until the command succeeds; fails naming what never came.
wait_until() {
  local what="$1" i
  shift
  for ((i = 0; i < wait_seconds * 10; i++)); do
    "$@" && return 0
    if [ -n "${program_pid:-}" ] && ! kill -0 "$program_pid" 2>/dev/null; then
      fail "the program ended while waiting for $what"
    fi
    sleep 0.1
  done
  fail "$what did not happen within $wait_seconds s"
}

session_pids=()
stop_x_session() {
  local pid
  for pid in "${session_pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  session_pids=()
}

window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts Xvfb on a free display and, with "wm", openbox; wm_pid is then the
# window manager's process.
start_x_session() {
  local display_file="$session_dir/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>"$session_dir/xvfb.log" &
  session_pids+=($!)
  wait_until "Xvfb to start" test -s "$display_file"
  export DISPLAY=":$(head -n1 "$display_file")"
  mkdir -m 0700 -p "$session_dir/runtime"
  export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$session_dir/runtime"
  if [ "${1:-}" = wm ]; then
    XDG_CONFIG_HOME="$session_dir/config" XDG_CACHE_HOME="$session_dir/cache" \
      openbox --sm-disable >"$session_dir/openbox.log" 2>&1 &
    wm_pid=$!
    session_pids+=("$wm_pid")
    wait_until "the window manager to start" window_manager_running
  fi
}

# The id of a viewable top-level window with exactly this caption, other than those given.
find_window() {
  local caption="$1" id
  shift
  for id in $(xwininfo -root -tree | awk -v caption="\"$caption\":" 'index($0, caption) { print $1 }'); do
    case " $* " in *" $id "*) continue ;; esac
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' && echo "$id" && return 0
  done
  return 1
}

wait_for_window() {
  local id
  wait_until "a window \"$1\"" find_window "$@" >/dev/null
  id="$(find_window "$@")" && echo "$id"
}

# The position of a window's client area on the screen: "x y".
client_position() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'
}

# Clicks at a point of a window's client area.
click() {
  local left top
  read -r left top < <(client_position "$1")
  xdotool mousemove "$((left + $2))" "$((top + $3))" click 1
}

# Presses a key in a window, as a person would after clicking into it.
press_key() { timeout 10 xdotool windowfocus --sync "$1" key "$2"; }
