#!/usr/bin/env bash
# What a screen reader sees of the real program under Xvfb, read over AT-SPI with a
# real client: the document tabs after a hand-off, the status panels and the editor's
# caret and line before and after typing, and the check marks of the menus.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_lib.sh"

run_in_own_session_bus "$0" "$@"

e2e_start "$binary" accessible
printf 'one\r\n' > "$work/one.txt"
printf 'two\r\n' > "$work/two.txt"

read_tree() { timeout 60 /usr/bin/python3 "$here/atspi_read.py" tavrilex; }
expect() {
  grep -qxF "$1" <<<"$2" || { echo "a screen reader does not see '$1'; it sees:"; echo "$2"; exit 1; }
}

"$work/tavrilex" "$work/one.txt" &
app_pid=$!
win=$(wait_for_window '^Tavrilex 1.5$')
(cd "$work" && timeout 20 ./tavrilex two.txt)
sleep 0.5
tree=$(read_tree)
expect "tab:  one" "$tree"
expect "tab:  two" "$tree"
expect "status: 5 байт" "$tree"
expect "status: Default" "$tree"
expect "editor: 0 5 two" "$tree"
expect "checked: Панель инструментов" "$tree"
expect "checked: Без действия" "$tree"
echo "tabs, status panels and check marks seen after the hand-off"

xdotool mousemove --window "$win" 300 200 click 1
xdotool key ctrl+Home
xdotool type --delay 20 abc
sleep 0.5
tree=$(read_tree)
expect "status: 8 байт" "$tree"
expect "status: Изменен" "$tree"
expect "editor: 3 8 abctwo" "$tree"
grep -qE '^status: Строк +1 : 2 +Позиция +4 ' <<<"$tree" ||
  { echo "caret panel not updated:"; grep '^status' <<<"$tree"; exit 1; }
echo "status panels and the editor's text follow typing"
