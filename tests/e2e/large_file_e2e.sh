#!/usr/bin/env bash
# The real program under Xvfb started with a large file: its window is mapped while the
# text is still being read, the status bar shows the progress with "Отмена" (read back
# from a screenshot), the menus open meanwhile, and "Отмена" clicked leaves an empty
# document whose file is untouched. SIZE_MB (default 800) sets the file's size; the file
# is written in TMPDIR. SCREENSHOT=FILE keeps the screenshot of the progress.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_lib.sh"

command -v tesseract >/dev/null || { echo "SKIP: tesseract is not installed"; exit 0; }
tesseract --list-langs 2>/dev/null | grep -qx rus || { echo "SKIP: tesseract has no Russian (tesseract-ocr-rus)"; exit 0; }

e2e_start "$binary"
size_mb=${SIZE_MB:-800}

big="$work/big.txt"
line=$(printf 'Строка текста: съешь же ещё этих мягких французских булок, да выпей чаю.\r\n' | iconv -f UTF-8 -t CP1251)
yes "$line" | head -c "$((size_mb << 20))" >"$big" || true
sum_before=$(md5sum <"$big")

# The text of a picture, read as Russian; words also lists each word's box (tesseract's
# TSV, in pixels of the picture doubled).
read_text() {
  convert "$1" -resize 200% "$work/read2.png"
  tesseract "$work/read2.png" - -l rus --psm 11 2>/dev/null
}
read_words() {
  convert "$1" -resize 200% "$work/read2.png"
  tesseract "$work/read2.png" - -l rus --psm 11 tsv 2>/dev/null
}

start=$(date +%s%N)
"$work/tavrilex" "$big" &
app_pid=$!
# Looked for every 20 ms (xdotool's own --sync looks twice a second).
win=""
for _ in $(seq 1000); do
  win=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Tavrilex 1.5$' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.02
done
[ -n "$win" ] || { echo "no window within 20 s"; exit 1; }
mapped=$(date +%s%N)
echo "window mapped after $(( (mapped - start) / 1000000 )) ms"

# Past the half second after which the progress shows, and well before a file of this
# size is in: the pictures are taken first and read afterwards.
sleep 1
import -window "$win" "$work/progress.png"
[ -n "${SCREENSHOT:-}" ] && cp "$work/progress.png" "$SCREENSHOT"
# The menus open while the file is read.
xdotool key F10 Down
sleep 0.4
import -window root "$work/menu.png"
xdotool key Escape Escape

# Where "Отмена" is in a picture of the window, in the window's coordinates: read from a
# strip at the bottom first (the status bar alone is read quickly), else from the whole.
locate_cancel() {
  local picture=$1 width height strip box
  width=$(identify -format '%w' "$picture")
  height=$(identify -format '%h' "$picture")
  for strip in 26 34 "$height"; do
    convert "$picture" -gravity South -crop "${width}x${strip}+0+0" +repage "$work/strip.png"
    box=$(read_words "$work/strip.png" | awk -F'\t' '$12 ~ /Отмена/ { print $7, $8, $9, $10; exit }')
    if [ -n "$box" ]; then
      read -r left top w h <<<"$box"
      echo "$(( (left + w / 2) / 2 )) $(( height - strip + (top + h / 2) / 2 ))"
      return 0
    fi
  done
  return 1
}

# "Отмена" clicked where the picture shows it.
read -r x y < <(locate_cancel "$work/progress.png") ||
  { echo "no 'Отмена' in the window while loading:"; read_text "$work/progress.png"; exit 1; }
xdotool mousemove --window "$win" "$x" "$y" click 1
clicked=$(date +%s%N)
echo "'Отмена' clicked after $(( (clicked - start) / 1000000 )) ms"
text=$(read_text "$work/progress.png")
grep -q 'Загрузка' <<<"$text" || { echo "no progress in the window while loading:"; echo "$text"; exit 1; }
echo "the progress shows with 'Отмена'"
menu=$(read_text "$work/menu.png")
grep -q 'Печать' <<<"$menu" || { echo "the menu did not open while loading:"; echo "$menu"; exit 1; }
echo "the menu opened while loading"

sleep 1
kill -0 "$app_pid" 2>/dev/null || { echo "the program ended after 'Отмена'"; exit 1; }
import -window "$win" "$work/after.png"
after=$(read_text "$work/after.png")
if grep -q 'Загрузка' <<<"$after"; then
  echo "the progress still shows after 'Отмена':"; echo "$after"; exit 1
fi
# Cancelled: the document holds nothing of the file (the status bar says 0 bytes).
grep -qE '(^|[^0-9])0 байт' <<<"$after" || { echo "the cancelled document is not empty:"; echo "$after"; exit 1; }
[ "$(md5sum <"$big")" = "$sum_before" ] || { echo "the file changed"; exit 1; }
echo "'Отмена' stopped the load; the file is as it was"
