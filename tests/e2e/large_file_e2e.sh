#!/usr/bin/env bash
# The real program under Xvfb started with a large file: its window is mapped while the
# text is still being read, the status bar shows the progress with "Отмена" (read back
# from a screenshot), the menus open meanwhile, and "Отмена" clicked leaves an empty
# document whose file is untouched. SIZE_MB (default 500) sets the file's size; the file
# is written in TMPDIR. SCREENSHOT=FILE keeps the screenshot of the progress.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_lib.sh"

command -v tesseract >/dev/null || { echo "SKIP: tesseract is not installed"; exit 0; }
tesseract --list-langs 2>/dev/null | grep -qx rus || { echo "SKIP: tesseract has no Russian (tesseract-ocr-rus)"; exit 0; }

e2e_start "$binary"
size_mb=${SIZE_MB:-500}

big="$work/big.txt"
line=$(printf 'Строка текста: съешь же ещё этих мягких французских булок, да выпей чаю.\r\n' | iconv -f UTF-8 -t CP1251)
yes "$line" | head -c "$((size_mb << 20))" >"$big" || true
sum_before=$(md5sum <"$big")

# The text of the screenshot of the whole screen, read as Russian.
screen_text() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -resize 200% "$work/screen2.png"
  tesseract "$work/screen2.png" - -l rus --psm 11 2>/dev/null
}

start=$(date +%s%N)
"$work/tavrilex" "$big" &
app_pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Tavrilex 1.5$' | head -1)
mapped=$(date +%s%N)
echo "window mapped after $(( (mapped - start) / 1000000 )) ms"

# Past the half second after which the progress shows, and well before a file of this
# size is in.
sleep 1
text=$(screen_text)
[ -n "${SCREENSHOT:-}" ] && cp "$work/screen.png" "$SCREENSHOT"
grep -q 'Отмена' <<<"$text" || { echo "no 'Отмена' on the screen while loading:"; echo "$text"; exit 1; }
grep -q 'Загрузка' <<<"$text" || { echo "no progress on the screen while loading:"; echo "$text"; exit 1; }
echo "the progress shows with 'Отмена'"

# The menus open while the file is read.
xdotool key F10 Down
sleep 0.5
menu=$(screen_text)
grep -q 'Печать' <<<"$menu" || { echo "the menu did not open while loading:"; echo "$menu"; exit 1; }
xdotool key Escape Escape
sleep 0.3

# "Отмена" clicked where the screenshot shows it.
tesseract "$work/screen2.png" - -l rus --psm 11 tsv 2>/dev/null >"$work/words.tsv"
read -r left top width height < <(awk -F'\t' '$12 ~ /Отмена/ { print $7, $8, $9, $10; exit }' "$work/words.tsv")
[ -n "${left:-}" ] || { echo "'Отмена' not located on the screenshot"; exit 1; }
xdotool mousemove $(( (left + width / 2) / 2 )) $(( (top + height / 2) / 2 )) click 1
sleep 1
kill -0 "$app_pid" 2>/dev/null || { echo "the program ended after 'Отмена'"; exit 1; }
after=$(screen_text)
if grep -q 'Загрузка' <<<"$after"; then
  echo "the progress still shows after 'Отмена':"; echo "$after"; exit 1
fi
# Cancelled: the document holds nothing of the file (the status bar says 0 bytes).
grep -qE '(^|[^0-9])0 байт' <<<"$after" || { echo "the cancelled document is not empty:"; echo "$after"; exit 1; }
[ "$(md5sum <"$big")" = "$sum_before" ] || { echo "the file changed"; exit 1; }
echo "'Отмена' stopped the load; the file is as it was"
