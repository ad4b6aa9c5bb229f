#!/usr/bin/env bash
# The real program under Xvfb and its files on disk. Another program appends to an open
# unmodified file (the text follows within 2 s) and to a modified one (a bar; Ctrl+S asks
# and "Нет" leaves the disk as the other program wrote it); a deleted file is written
# again by Save; the journal folder made unwritable shows a bar, and once writable again
# nothing typed meanwhile is lost to kill -9; a CP866 file converted with Ctrl+Shift+W and
# typed in is restored byte for byte, and its recognition bar goes with the conversion;
# saving keeps permissions, symbolic and hard links; a full disk (as root, on a small
# tmpfs) leaves the old file whole.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_lib.sh"

run_in_own_session_bus "$0" "$@"

# The program's watch keeps the small file system busy until the program is gone.
e2e_cleanup() {
  for _ in $(seq 20); do
    mountpoint -q "$work/small" 2>/dev/null || break
    umount "$work/small" 2>/dev/null || sleep 0.1
  done
}
e2e_start "$binary" accessible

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
echo "a converted document is restored exactly"

# 6. Saving keeps what the file was.
printf 'keep\n' > "$work/mode.txt"
chmod 640 "$work/mode.txt"
printf 'keep\n' > "$work/target.txt"
ln -s target.txt "$work/link.txt"
printf 'keep\n' > "$work/hard.txt"
ln "$work/hard.txt" "$work/hard2.txt"
inode=$(stat -c %i "$work/hard.txt")
for name in mode.txt link.txt hard.txt; do
  (cd "$work" && timeout 20 ./tavrilex "$name")
  sleep 0.5
  xdotool key ctrl+Home
  xdotool type --delay 30 'new '
  xdotool key ctrl+s
  sleep 0.7
done
printf 'new keep\n' > "$work/keep.expected"
[ "$(stat -c %a "$work/mode.txt")" = 640 ] || { echo "the permissions were not kept"; exit 1; }
cmp "$work/mode.txt" "$work/keep.expected" || fail "mode.txt not saved" "$work/mode.txt"
[ -L "$work/link.txt" ] || { echo "the symbolic link was replaced by a file"; exit 1; }
cmp "$work/target.txt" "$work/keep.expected" || fail "the link's target not saved" "$work/target.txt"
[ "$(stat -c %i "$work/hard.txt")" = "$inode" ] || { echo "the hard link was broken"; exit 1; }
cmp "$work/hard2.txt" "$work/keep.expected" || fail "the other name does not see the new text" "$work/hard2.txt"
echo "saving keeps permissions, symbolic links and hard links"

# 7. A full disk: the old file stays whole and the editor says why.
mkdir "$work/small"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$work/small" 2>/dev/null; then
  head -c 40000 /dev/zero | tr '\0' 'a' > "$work/small/big.txt"
  cp "$work/small/big.txt" "$work/big.orig"
  (cd "$work" && timeout 20 ./tavrilex small/big.txt)
  sleep 0.5
  xdotool type --delay 30 'b'
  xdotool key ctrl+s
  answer '^Tavrilex$' Return
  cmp "$work/small/big.txt" "$work/big.orig" || { echo "a full disk damaged the file"; exit 1; }
  [ "$(ls -A "$work/small" | wc -l)" = 1 ] || { echo "a temporary file was left on the full disk"; exit 1; }
  echo "a full disk leaves the old file whole"
else
  echo "full disk: skipped (mounting a small tmpfs needs root)"
fi
kill_app
echo "files e2e: ok"
