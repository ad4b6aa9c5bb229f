#!/usr/bin/env bash
# The real program under Xvfb (1280x1024) with openbox, started with stored window
# bounds: bounds taller and wider than the screen are fitted so that the whole window,
# openbox's frame included, lies on the screen, also under a title bar taller than the
# allowance the stored bounds count; bounds that fit stay where they are.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/xvfb_lib.sh"

e2e_start "$binary" no-display
fail() { echo "$*"; exit 1; }

# The first 16 bytes of settings.cfg: left, top, width and height, little-endian; the
# rest of the record keeps its designed values.
store_bounds() {
  python3 - "$work/settings.cfg" "$@" <<'PY'
import struct, sys
open(sys.argv[1], "wb").write(struct.pack("<4i", *map(int, sys.argv[2:6])))
PY
}

# Prints "left top right bottom" of the whole window, frame included, once the window
# manager has framed it and the program has had time to fit it.
framed_edges() {
  local win="$1" extents=""
  for _ in $(seq 50); do
    extents=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '= .*' | tr -d '=,' || true)
    [ -n "$extents" ] && break
    sleep 0.1
  done
  [ -n "$extents" ] || fail "the window manager gave no frame extents"
  sleep 1.5
  read -r l r t b <<<"$extents"
  local x y w h
  x=$(xwininfo -id "$win" | awk '/Absolute upper-left X:/{print $4}')
  y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y:/{print $4}')
  w=$(xwininfo -id "$win" | awk '/Width:/{print $2}')
  h=$(xwininfo -id "$win" | awk '/Height:/{print $2}')
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}

run_with_bounds() {
  store_bounds "$@"
  (cd "$work" && ./tavrilex) &
  app_pid=$!
  win=$(wait_for_window '^Tavrilex 1.5$')
  edges=$(framed_edges "$win")
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
  echo "$edges"
}

# The scripts' openbox, and one whose title bar is about 50 pixels high.
sed 's#<animateIconify>no</animateIconify>#&<font place="ActiveWindow"><name>DejaVu Sans</name><size>36</size></font><font place="InactiveWindow"><name>DejaVu Sans</name><size>36</size></font>#' \
  "$(dirname "$0")/openbox_rc.xml" >"$work/tall_title.xml"
for config in "" "$work/tall_title.xml"; do
  OPENBOX_CONFIG="$config"
  [ -n "$config" ] || unset OPENBOX_CONFIG
  start_xvfb
  read -r left top right bottom <<<"$(run_with_bounds -300 -50 3000 5000)"
  echo "${config:+tall title: }damaged bounds: frame from $left,$top to $right,$bottom"
  [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 1280 ] && [ "$bottom" -le 1024 ] ||
    fail "the window's frame is not all on the 1280x1024 screen"
  [ "$bottom" -ge 1000 ] || fail "the window was shrunk more than the screen needs"

  read -r left top right bottom <<<"$(run_with_bounds 100 80 700 500)"
  echo "${config:+tall title: }bounds that fit: frame from $left,$top to $right,$bottom"
  [ "$left" -eq 100 ] && [ "$top" -eq 80 ] || fail "a window that fitted was moved"
  stop_xvfb
done
echo "the whole frame lies on the screen, and a window that fitted stays"
