# Shared by the end-to-end scripts: an X server of their own with a window manager, a
# D-Bus session and accessibility bus, and closing a window. The caller sets up "work"
# (a temporary folder) and runs stop_accessibility_bus (if it started one) and stop_xvfb
# on exit.

xvfb_lib_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
xvfb_pid=""
wm_pid=""
bus_pid=""

# Starts Xvfb (1280x1024) on a free display and exports DISPLAY for it, once a client
# can connect, then the window manager; a server that dies while starting is started
# again (up to three times). Without -noreset the server resets whenever its last client
# leaves, and a client connecting meanwhile is refused.
start_xvfb() {
  local attempt
  for attempt in 1 2 3; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -s "$work/display" ] && break
      sleep 0.1
    done
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(cat "$work/display")"
      for _ in $(seq 50); do
        kill -0 "$xvfb_pid" 2>/dev/null || break
        if xdotool getdisplaygeometry >/dev/null 2>&1; then
          unset QT_QPA_PLATFORM
          start_window_manager
          return 0
        fi
        sleep 0.1
      done
    fi
    stop_process "$xvfb_pid"
    xvfb_pid=""
    echo "Xvfb did not start (attempt $attempt)" >&2
  done
  exit 1
}

# Without a window manager no window of the program becomes active, and then no menu
# shortcut works. Starts openbox with the scripts' own configuration and waits up to
# 10 s until it manages windows; one that dies or stays silent is started again (up to
# three times). OPENBOX_CONFIG names another configuration.
start_window_manager() {
  local attempt
  for attempt in 1 2 3; do
    openbox --sm-disable --config-file "${OPENBOX_CONFIG:-$xvfb_lib_dir/openbox_rc.xml}" >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
      kill -0 "$wm_pid" 2>/dev/null || break
      window_manager_running && return 0
      sleep 0.1
    done
    stop_process "$wm_pid"
    wm_pid=""
    echo "openbox did not start (attempt $attempt):" >&2
    cat "$work/openbox.log" >&2
  done
  exit 1
}

# True once a window manager has announced itself on the root window
# (_NET_SUPPORTING_WM_CHECK names a window of its own that carries its name).
window_manager_running() {
  local check
  check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
  check=${check##* }
  [[ $check == 0x* ]] && xprop -id "$check" -notype _NET_WM_NAME 2>/dev/null | grep -q '"Openbox"'
}

# Ends the window manager, then the X server, and waits for both; safe to call twice
# and before anything was started.
stop_xvfb() {
  [ -n "$wm_pid" ] && stop_process "$wm_pid"
  [ -n "$xvfb_pid" ] && stop_process "$xvfb_pid"
  wm_pid=""
  xvfb_pid=""
}

# Ends a process: TERM, up to 5 s to go, then KILL; waits for it when it is a child.
stop_process() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Runs the calling script again inside a D-Bus session of its own, which ends with it;
# call as: run_in_own_session_bus "$0" "$@".
run_in_own_session_bus() {
  if [ -z "${TAVRILEX_E2E_SESSION_BUS:-}" ]; then
    TAVRILEX_E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$@"
  fi
}

# Starts the accessibility bus in that session and has Qt programs speak to it; sets
# bus_pid, which stop_accessibility_bus ends.
start_accessibility_bus() {
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
  bus_pid=$!
}

stop_accessibility_bus() {
  [ -n "${bus_pid:-}" ] && kill_tree "$bus_pid"
  bus_pid=""
}

# Waits up to 10 s for a window whose title matches the pattern; prints its id.
wait_for_window() {
  local win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no window named $1" >&2; return 1; }
  echo "$win"
}

# Waits up to 10 s until the program started in $work listens for later starts.
wait_for_socket() {
  for _ in $(seq 100); do
    [ -S "$work/run/_Tavri_Lex" ] && return 0
    sleep 0.1
  done
  echo "the program does not listen" >&2
  return 1
}

# Clicks into the window, presses Alt+F4 and waits up to 5 s for the process to end.
close_with_alt_f4() {
  local win=$1 pid=$2
  xdotool mousemove --window "$win" 200 200 click 1
  xdotool key alt+F4
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then echo "Alt+F4 did not close the window"; return 1; fi
  wait "$pid"
}

# Kills a process and everything it started, children first.
kill_tree() {
  local child
  for child in $(pgrep -P "$1" 2>/dev/null || true); do
    kill_tree "$child"
  done
  kill "$1" 2>/dev/null || true
}

# Waits up to 5 s until the window manager's active window is one whose title matches
# the pattern, other than the window "not" (a box that has just closed); checks that it
# is the transient of owner and stacked above it, and prints its id (in decimal).
wait_for_box_over() {
  local owner=$1 pattern=$2 not=${3:-} win="" parent order
  for _ in $(seq 50); do
    win=$(xdotool getactivewindow 2>/dev/null || true)
    if [ -n "$win" ] && [ "$win" != "$not" ] && [ "$win" != "$owner" ] &&
       [[ $(xdotool getwindowname "$win" 2>/dev/null) =~ $pattern ]]; then
      break
    fi
    win=""
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no active window named $pattern (active: $(xdotool getactivewindow getwindowname 2>/dev/null))" >&2; return 1; }
  parent=$(xprop -id "$win" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
  [ -n "$parent" ] && [ "$((parent))" = "$owner" ] ||
    { echo "$pattern is transient for ${parent:-nothing}, not for its owner" >&2; return 1; }
  # Bottom to top.
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r w; do echo $((w)); done)
  [ "$(grep -nx "$win" <<<"$order" | cut -d: -f1)" -gt "$(grep -nx "$owner" <<<"$order" | cut -d: -f1)" ] ||
    { echo "$pattern is stacked below its owner" >&2; return 1; }
  echo "$win"
}

# The start most scripts share: a work folder ($work) with a copy of the program
# ($work/tavrilex) and a runtime folder of its own, and the X server with its window
# manager; with "accessible" also the accessibility bus, with "no-display" no X server
# (the script starts its own). At exit the program started as $app_pid is killed,
# e2e_cleanup runs when the script defines one, and everything else is stopped and
# removed.
e2e_start() {
  local binary=$1 option=${2:-}
  work=$(mktemp -d)
  app_pid=""
  trap e2e_stop EXIT
  mkdir -m 700 "$work/run"
  cp "$binary" "$work/tavrilex"
  export XDG_RUNTIME_DIR="$work/run"
  [ "$option" = no-display ] || start_xvfb
  [ "$option" != accessible ] || start_accessibility_bus
}

e2e_stop() {
  [ -n "${app_pid:-}" ] && kill -9 "$app_pid" 2>/dev/null || true
  if declare -F e2e_cleanup >/dev/null; then e2e_cleanup; fi
  stop_accessibility_bus
  stop_xvfb
  rm -rf "$work"
}
