#!/usr/bin/env bash
# The real program under Xvfb and its files on disk. Another program appends to an open
# unmodified file (the text follows within 2 s) and to a modified one (a bar; Ctrl+S asks
# and "Нет" leaves the disk as the other program wrote it); a deleted file is written
# again by Save; the journal folder made unwritable shows a bar, and once writable again
# nothing typed meanwhile is lost to kill -9; a CP866 file converted with Ctrl+Shift+W and
# typed in is restored byte for byte, and its recognition bar goes with the conversion.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_lib.sh"

run_in_own_session_bus "$0" "$@"

work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  stop_accessibility_bus
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 700 "$work/run"
cp "$binary" "$work/tavrilex"
export XDG_RUNTIME_DIR="$work/run"
start_xvfb
start_accessibility_bus

read_tree() { timeout 60 /usr/bin/python3 "$here/atspi_read.py" tavrilex; }
fail() { echo "$1"; shift; for f in "$@"; do od -c "$f" | head -5; done; exit 1; }
start_app() {
  "$work/tavrilex" "$@" &
  app_pid=$!
  win=$(wait_for_window '^Tavrilex 1.5$')
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  sleep 0.5
}
kill_app() {
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  rm -f "$work/run/_Tavri_Lex"
}
# Waits up to 5 s for a window whose title matches, then answers it with a key.
answer() {
  local box
  box=$(wait_for_window "$1")
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  sleep 0.3
  xdotool key "$2"
  sleep 0.5
}
wait_for_bar() {
  for _ in $(seq 20); do
    tree=$(read_tree)
    grep -qF "bar: $1" <<<"$tree" && return 0
    sleep 0.2
  done
  echo "no bar '$1'; a screen reader sees:"; grep '^bar' <<<"$tree" || true; exit 1
}

# 1. An unmodified file appended to: the text follows within 2 s, unmodified.
printf 'first\n' > "$work/plain.txt"
start_app "$work/plain.txt"
echo 'appended' >> "$work/plain.txt"
sleep 2
tree=$(read_tree)
grep -qx 'editor: 0 15 first' <<<"$tree" || { echo "the text did not follow the file:"; grep '^editor' <<<"$tree"; exit 1; }
grep -qx 'status: Default' <<<"$tree" || { echo "the reloaded document is marked modified"; exit 1; }
grep -qF 'bar: Файл «plain.txt» изменён другой программой и перечитан.' <<<"$tree" || { echo "no reload bar"; exit 1; }
echo "an unmodified file appended to is read again"

# 2. The same document modified, then appended to: a bar; Ctrl+S asks, "Нет" writes nothing.
xdotool key ctrl+Home
xdotool type --delay 30 'mine '
echo 'other program' >> "$work/plain.txt"
cp "$work/plain.txt" "$work/plain.other"
wait_for_bar 'Файл «plain.txt» изменён на диске другой программой.'
if [ -n "${FILES_SHOT:-}" ]; then import -window root "$FILES_SHOT"; fi
xdotool key ctrl+s
answer '^Tavrilex$' Escape
cmp "$work/plain.txt" "$work/plain.other" || fail "Save overwrote the other program's text" "$work/plain.txt"
echo "a modified file changed on disk is not overwritten when the user says no"

# 3. Deleted on disk: a bar; Save writes it again.
rm "$work/plain.txt"
wait_for_bar 'Файл «plain.txt» удалён с диска.'
xdotool key ctrl+s
sleep 1
printf 'mine first\nappended\n' > "$work/plain.expected"
cmp "$work/plain.txt" "$work/plain.expected" || fail "the deleted file was not written again" "$work/plain.txt"
echo "a deleted file is written again by Save"

# 4. The journal folder cannot be written: a bar within 2 s; writable again, the journal
# catches up and kill -9 loses nothing.
printf 'start\n' > "$work/journal.txt"
(cd "$work" && timeout 20 ./tavrilex journal.txt)
sleep 0.5
rm -rf "$work/Recovery"
echo 'in the way' > "$work/Recovery"
xdotool key ctrl+End
xdotool type --delay 30 'while blocked'
sleep 2
tree=$(read_tree)
grep -qF 'bar: Несохранённые изменения не защищены: не удаётся записать журнал восстановления (' <<<"$tree" ||
  { echo "no bar about the journal:"; grep '^bar' <<<"$tree" || true; exit 1; }
if [ -n "${JOURNAL_SHOT:-}" ]; then import -window root "$JOURNAL_SHOT"; fi
rm "$work/Recovery"
sleep 5
tree=$(read_tree)
if grep -qF 'bar: Несохранённые изменения не защищены' <<<"$tree"; then echo "the journal bar stays"; exit 1; fi
kill_app
start_app
answer '^Tavrilex$' Return
xdotool key ctrl+s
sleep 1
printf 'start\nwhile blocked' > "$work/journal.expected"
cmp "$work/journal.txt" "$work/journal.expected" || fail "text typed while the journal failed was lost" "$work/journal.txt"
kill_app
rm -rf "$work/Recovery"
echo "an unwritable journal is shown and catches up"

# 5. A CP866 file: its recognition bar goes with Ctrl+Shift+W; typing after the
# conversion survives kill -9 at its place.
dos_line='\x8f\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0! \x9d\xe2\xae \xe2\xa5\xaa\xe1\xe2 \xa2 \xaa\xae\xa4\xa8\xe0\xae\xa2\xaa\xa5 DOS.\r\n'
win_line='\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0! \xdd\xf2\xee \xf2\xe5\xea\xf1\xf2 \xe2 \xea\xee\xe4\xe8\xf0\xee\xe2\xea\xe5 DOS.\r\n'
printf "$dos_line$dos_line$dos_line$dos_line"'\xb0\xb1\xb2\r\n' > "$work/dos.txt"
start_app "$work/dos.txt"
wait_for_bar 'Текст похож на'
xdotool key ctrl+shift+w
sleep 0.5
tree=$(read_tree)
if grep -qF 'bar: Текст похож на' <<<"$tree"; then echo "the recognition bar stays after the conversion"; exit 1; fi
xdotool key ctrl+End
xdotool type --delay 30 'X1'
sleep 2
kill_app
start_app
answer '^Tavrilex$' Return
tree=$(read_tree)
if grep -qF 'bar: Текст похож на' <<<"$tree"; then echo "the recognition bar came back on the restored document"; exit 1; fi
xdotool key ctrl+s
sleep 1
printf "$win_line$win_line$win_line$win_line"'\xb0\xb1\xb2\r\nX1' > "$work/dos.expected"
cmp "$work/dos.txt" "$work/dos.expected" || fail "the converted document was not restored exactly" "$work/dos.txt"
close_with_alt_f4 "$win" "$app_pid"
app_pid=""
echo "files e2e: ok"
