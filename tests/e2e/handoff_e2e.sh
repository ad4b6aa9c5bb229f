#!/usr/bin/env bash
# The real program under Xvfb: a second start hands its files to the first one and
# exits 0 without a window; closing the first with Alt+F4 writes the window block with
# the opened files in the recent-file slots, newest first.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/xvfb_lib.sh"

e2e_start "$binary"
printf 'one\r\n' > "$work/one.txt"
printf 'two\n' > "$work/two.txt"
printf 'three' > "$work/three.txt"

"$work/tavrilex" "$work/one.txt" &
app_pid=$!
wait_for_socket

windows_before=$(xdotool search --name '^Tavrilex 1.5$' | wc -l)
(cd "$work" && timeout 20 ./tavrilex two.txt three.txt)
echo "second start exited 0"
kill -0 "$app_pid" || { echo "first instance is gone"; exit 1; }
windows_after=$(xdotool search --name '^Tavrilex 1.5$' | wc -l)
[ "$windows_before" = "$windows_after" ] || { echo "the second start opened a window"; exit 1; }

win=$(wait_for_window '^Tavrilex 1.5$')
geometry=$(xdotool getwindowgeometry "$win")
close_with_alt_f4 "$win" "$app_pid"
app_pid=""

size=$(stat -c %s "$work/settings.cfg")
[ "$size" = 536 ] || { echo "settings.cfg has $size bytes, expected 536"; exit 1; }
# Recent-file slot i: a length byte at 28 + 101 * i, then the path.
slot() {
  local offset=$((28 + 101 * $1))
  local length
  length=$(od -An -tu1 -j "$offset" -N1 "$work/settings.cfg" | tr -d ' ')
  dd if="$work/settings.cfg" bs=1 skip=$((offset + 1)) count="$length" status=none
}
for expected in "0:$work/three.txt" "1:$work/two.txt" "2:$work/one.txt"; do
  index=${expected%%:*}
  path=${expected#*:}
  actual=$(slot "$index")
  [ "$actual" = "$path" ] || { echo "recent slot $index holds '$actual', expected '$path'"; exit 1; }
done
echo "settings.cfg written at exit ($size bytes) with the recent files; window was: $geometry"
