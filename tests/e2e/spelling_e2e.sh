#!/usr/bin/env bash
# The real program under Xvfb checking the spelling of a Windows-1251 letter: F7 turns
# the checking on, the misspelt words are underlined, the context menu at a misspelt
# word offers the intended word first, and choosing it changes that word alone; the
# file's bytes change only when the document is saved. A screenshot of the open menu is
# kept when SCREENSHOT is set.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_lib.sh"

for dictionary in ru_RU en_US; do
  [ -f "/usr/share/hunspell/$dictionary.dic" ] ||
    { echo "SKIP: the Hunspell dictionary $dictionary is not installed (hunspell-ru, hunspell-en-us)"; exit 0; }
done

run_in_own_session_bus "$0" "$@"

e2e_start "$binary" accessible

read_tree() { timeout 60 /usr/bin/python3 "$here/atspi_read.py" tavrilex; }

letter="$work/letter.txt"
printf 'Превет, Иван!\r\nмалако кончилось, а сабака здорова.\r\nПиши чаще.\r\n' | iconv -f UTF-8 -t CP1251 >"$letter"
cp "$letter" "$work/original.txt"

"$work/tavrilex" "$letter" &
app_pid=$!
win=$(wait_for_window '^Tavrilex 1.5$')
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5

xdotool key F7
state=$(read_tree)
grep -qx 'checked: Проверка орфографии' <<<"$state" || { echo "F7 did not turn the checking on"; exit 1; }
sleep 3
cmp -s "$letter" "$work/original.txt" || { echo "checking changed the file"; exit 1; }

# The caret on "малако", then the menu key. A context menu is no window a screen reader
# walks to, so its items are read from its picture.
xdotool key ctrl+Home Down Right
sleep 0.3
xdotool key Menu
popup=""
for _ in $(seq 25); do
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    [ "$w" = "$win" ] && continue
    [ "$(xwininfo -id "$w" | awk '/Height:/{print $2}')" -gt 100 ] && popup=$w
  done
  [ -n "$popup" ] && break
  sleep 0.2
done
[ -n "$popup" ] || { echo "no context menu"; exit 1; }
sleep 0.3
import -window "$popup" "$work/menu.png"
convert "$work/menu.png" -resize 300% "$work/menu3.png"
items=$(tesseract "$work/menu3.png" - -l rus --psm 6 2>/dev/null | grep -v '^\s*$')
echo "$items"
# The corrections are in bold, which the reader of pictures may misread; that the first
# one is "молоко" is seen below by choosing it.
grep -q 'Добавить в словарь' <<<"$items" || { echo "no 'Добавить в словарь'"; exit 1; }
grep -q 'Пропустить' <<<"$items" || { echo "no 'Пропустить'"; exit 1; }
if [ -n "${SCREENSHOT:-}" ]; then
  import -window root "$SCREENSHOT"
fi

xdotool key Down Return
sleep 0.5
state=$(read_tree)
grep -q '^editor: [0-9]* [0-9]* молоко кончилось, а сабака здорова.$' <<<"$state" ||
  { echo "the correction did not replace the word:"; grep '^editor' <<<"$state"; exit 1; }
cmp -s "$letter" "$work/original.txt" || { echo "the file changed before saving"; exit 1; }
xdotool key ctrl+s
sleep 0.5
expected=$(printf 'Превет, Иван!\r\nмолоко кончилось, а сабака здорова.\r\nПиши чаще.\r\n' | iconv -f UTF-8 -t CP1251 | od -An -tx1)
[ "$(od -An -tx1 "$letter")" = "$expected" ] || { echo "the saved bytes differ from the letter with one word corrected"; exit 1; }
echo "the context menu offered 'молоко' first and the saved letter changed in that word alone"
