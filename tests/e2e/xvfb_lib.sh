# Shared by the end-to-end scripts: an X server of their own, a window manager, and
# closing a window. The caller sets up "work" (a temporary folder) and kills xvfb_pid
# (and wm_pid, when it starts one) on exit.

# Starts Xvfb on a free display and exports DISPLAY for it, once a client can connect;
# a server that dies while starting is started again (up to three times).
start_xvfb() {
  local attempt
  for attempt in 1 2 3; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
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
          return 0
        fi
        sleep 0.1
      done
    fi
    kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    echo "Xvfb did not start (attempt $attempt)" >&2
  done
  exit 1
}

# Starts openbox on the display and waits up to 5 s until it has taken the screen, so
# that windows are framed, placed and closed as on a desktop.
start_window_manager() {
  rm -f "$work/wm-ready"
  openbox --sm-disable --startup "touch $work/wm-ready" >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do
    [ -e "$work/wm-ready" ] && return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "openbox did not start" >&2
  exit 1
}

# Waits up to 10 s for a shown window whose title matches the pattern; prints its id.
# A window manager shows a window some time after the program has mapped it.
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
