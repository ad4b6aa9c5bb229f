#!/usr/bin/env bash
# The real program under Xvfb searching a folder tree: Ctrl+Shift+F opens "Поиск в
# файлах" with the word at the caret and the document's folder; Enter searches a tree of
# Windows-1251, UTF-8 and KOI8-R files; a screen reader reads the rows with their file,
# line and text and the totals; Tab reaches the list, and Enter on a row opens its file
# with the match selected. A screenshot of the page is kept when SCREENSHOT is set.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_lib.sh"

run_in_own_session_bus "$0" "$@"

e2e_start "$binary" accessible

read_tree() { timeout 60 /usr/bin/python3 "$here/atspi_read.py" tavrilex; }

tree="$work/tree"
mkdir -p "$tree/docs/old" "$tree/src"
python3 - "$tree" <<'EOF'
import sys
root = sys.argv[1]
story = ("Широкая электрификация южных губерний даст мощный толчок подъёму сельского "
         "хозяйства. Съешь же ещё этих мягких французских булок, да выпей чаю. ") * 4
def write(rel, text, codec):
    with open(f"{root}/{rel}", "wb") as f:
        f.write(text.encode(codec))
write("start.txt", "привет\r\n", "cp1251")
write("docs/letter.txt", "Здравствуйте!\r\nПередаю вам ПРИВЕТ от всех.\r\nЖду ответа.\r\n", "cp1251")
write("docs/old/notes.txt", story + "\nВторая строка: привет, мир.\n", "koi8-r")
write("src/main.c", "/* Привет из UTF-8 */\nint main(void) { return 0; }\n", "utf-8")
write("src/приветствие.txt", "нет совпадений\n", "utf-8")
EOF
printf 'привет\0\1\2' > "$tree/src/data.bin"

"$work/tavrilex" "$tree/start.txt" &
app_pid=$!
win=$(wait_for_window '^Tavrilex 1.5$')
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5

# The caret is on "привет": Ctrl+Shift+F proposes it and the document's folder.
xdotool key ctrl+shift+f
sleep 0.5
xdotool key Return
for _ in $(seq 50); do
  rows=$(read_tree | grep '^result: ' || true)
  grep -q '^result: Найдено: ' <<<"$rows" && break
  sleep 0.2
done
echo "$rows"
expect_row() { grep -qxF "result: $1" <<<"$rows" || { echo "no row '$1'"; exit 1; }; }
expect_row 'Найдено: 4 совпадений в 4 файлах (просмотрено 5 файлов за '"$(grep -o 'за [0-9,]* с' <<<"$rows" | cut -d' ' -f2)"' с; пропущено 1)'
expect_row 'docs/letter.txt, строка 2: Передаю вам ПРИВЕТ от всех.'
expect_row 'docs/old/notes.txt (KOI8-R)'
expect_row 'docs/old/notes.txt, строка 2: Вторая строка: привет, мир.'
expect_row 'src/main.c (UTF-8)'
expect_row 'src/main.c, строка 1: /* Привет из UTF-8 */'
expect_row 'start.txt, строка 1: привет'
echo "the search found every line in every encoding, and a screen reader reads the rows"

if [ -n "${SCREENSHOT:-}" ]; then
  import -window root "$SCREENSHOT"
fi

# Tab from the find field through the page's controls reaches the list; the rows are
# in the order of the tree: docs/letter.txt first.
for _ in $(seq 8); do xdotool key Tab; sleep 0.1; done
xdotool key Home Down Return
sleep 1
state=$(read_tree)
grep -q '^tab: *letter$' <<<"$state" || { echo "the result's file did not open:"; grep '^tab' <<<"$state"; exit 1; }
grep -qx 'selected: ПРИВЕТ' <<<"$state" || { echo "the match is not selected:"; grep -E '^(editor|selected)' <<<"$state"; exit 1; }
grep -q '^editor: [0-9]* [0-9]* Передаю вам ПРИВЕТ от всех.$' <<<"$state" || { echo "the caret is not after the match:"; grep '^editor' <<<"$state"; exit 1; }
echo "Enter on a row opens its file with the match selected"
