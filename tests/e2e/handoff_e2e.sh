#!/usr/bin/env bash
# The real program under Xvfb: a second start hands its files to the first one and
# exits 0 without a window; closing the first with Alt+F4 writes the window block with
# the opened files in the recent-file slots, newest first.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/xvfb_lib.sh"

work=$(mktemp -d)
first_pid=""
cleanup() {
  [ -n "$first_pid" ] && kill "$first_pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 700 "$work/run"
cp "$binary" "$work/tavrilex"
printf 'one\r\n' > "$work/one.txt"
printf 'two\n' > "$work/two.txt"
printf 'three' > "$work/three.txt"

start_xvfb
export XDG_RUNTIME_DIR="$work/run"

"$work/tavrilex" "$work/one.txt" &
first_pid=$!
for _ in $(seq 50); do
  [ -S "$work/run/_Tavri_Lex" ] && break
  sleep 0.1
done
[ -S "$work/run/_Tavri_Lex" ] || { echo "first instance does not listen"; exit 1; }

windows_before=$(xdotool search --name '^Tavrilex 1.5$' | wc -l)
(cd "$work" && timeout 20 ./tavrilex two.txt three.txt)
echo "second start exited 0"
kill -0 "$first_pid" || { echo "first instance is gone"; exit 1; }
windows_after=$(xdotool search --name '^Tavrilex 1.5$' | wc -l)
[ "$windows_before" = "$windows_after" ] || { echo "the second start opened a window"; exit 1; }

win=$(wait_for_window '^Tavrilex 1.5$')
geometry=$(xdotool getwindowgeometry "$win")
close_with_alt_f4 "$win" "$first_pid"
first_pid=""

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
