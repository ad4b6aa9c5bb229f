#!/usr/bin/env bash
# The real program under Xvfb: text typed in an untitled document and in a file survives
# kill -9 when the kill comes 1.5 s after the typing; the next start asks (over the main
# window, as its active window), "Удалить" asks to be confirmed, "Восстановить" brings
# both back, saving them writes exactly the typed text, and the file was not touched
# before that.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/xvfb_lib.sh"

e2e_start "$binary"
# "Строка" in Windows-1251, CR LF.
printf '\xd1\xf2\xf0\xee\xea\xe0\r\nend' > "$work/file.txt"
cp "$work/file.txt" "$work/file.orig"

# First run: type in the untitled document, then in the file handed over by a second start.
"$work/tavrilex" &
app_pid=$!
wait_for_socket
win=$(wait_for_window '^Tavrilex 1.5$')
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
xdotool type --delay 30 'new text'
xdotool key Return
xdotool type --delay 30 'line 2'
(cd "$work" && timeout 20 ./tavrilex file.txt)
sleep 0.5
xdotool type --delay 30 'typed '
sleep 1.5
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
rm -f "$work/run/_Tavri_Lex"

cmp "$work/file.txt" "$work/file.orig" || { echo "the file changed before it was saved"; exit 1; }
journals=$(find "$work/Recovery" -name '*.journal' | wc -l)
[ "$journals" = 2 ] || { echo "expected 2 journals, found $journals"; exit 1; }
[ "$(stat -c %a "$work/Recovery")" = 700 ] || { echo "Recovery folder is not 0700"; exit 1; }
for f in "$work"/Recovery/*; do
  [ "$(stat -c %a "$f")" = 600 ] || { echo "$f is not 0600"; exit 1; }
done

# A second start while nobody runs is the first instance: it asks, in a box that comes
# up active over the main window. RECOVERY_SHOT=PREFIX keeps screenshots of the question,
# of the confirmation that "Удалить" asks, and of the restored documents.
shot() {
  if [ -n "${RECOVERY_SHOT:-}" ]; then import -window root "$RECOVERY_SHOT-$1.png"; fi
}
"$work/tavrilex" &
app_pid=$!
wait_for_socket
win=$(wait_for_window '^Tavrilex 1.5$')
question=$(wait_for_box_over "$win" '^Tavrilex$')
sleep 0.3
shot question
# "Удалить" (the next button) asks first; "Нет" (Esc) brings the question back.
xdotool key Tab Return
confirmation=$(wait_for_box_over "$win" '^Tavrilex$' "$question")
sleep 0.3
shot confirmation
xdotool key Escape
question=$(wait_for_box_over "$win" '^Tavrilex$' "$confirmation")
journals=$(find "$work/Recovery" -name '*.journal' | wc -l)
[ "$journals" = 2 ] || { echo "\"Нет\" to the confirmation left $journals journals"; exit 1; }
# "Восстановить" is the default button.
xdotool key Return
sleep 1
shot restored
cmp "$work/file.txt" "$work/file.orig" || { echo "restoring changed the file"; exit 1; }

# The file's document is selected (restored last): save it; then the untitled one, Save As.
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
xdotool key ctrl+s
sleep 0.5
xdotool key ctrl+Prior
sleep 0.3
xdotool key ctrl+s
dialog=$(wait_for_window 'Сохранить')
sleep 0.5
xdotool type --delay 20 "$work/untitled.txt"
xdotool key Return
for _ in $(seq 50); do
  [ -f "$work/untitled.txt" ] && break
  sleep 0.1
done

printf 'typed \xd1\xf2\xf0\xee\xea\xe0\r\nend' > "$work/file.expected"
printf 'new text\r\nline 2' > "$work/untitled.expected"
cmp "$work/file.txt" "$work/file.expected" || { echo "restored file text differs"; od -c "$work/file.txt" | head; exit 1; }
cmp "$work/untitled.txt" "$work/untitled.expected" || { echo "restored untitled text differs"; od -c "$work/untitled.txt" | head; exit 1; }

# Everything saved: no journal is left.
journals=$(find "$work/Recovery" -name '*.journal' | wc -l)
[ "$journals" = 0 ] || { echo "$journals journals left after saving"; exit 1; }
close_with_alt_f4 "$win" "$app_pid"
app_pid=""
echo "recovery e2e: ok"
