#!/usr/bin/env bash
# Every command of the main window's menus, tool bar and editor context menu, triggered
# on the real program as a user does (mouse clicks on the items, shortcuts typed) and
# checked by what a user sees, read over AT-SPI and from the window's X properties. The
# cases are the table in command_map_e2e.py, which starts the program itself. An optional
# second argument, a pattern, runs only the cases whose command it finds.
set -euo pipefail
binary="$1"
pattern="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_lib.sh"

run_in_own_session_bus "$0" "$@"

e2e_start "$binary"
# The document the program opens: Cyrillic on the first line (the case and code page
# commands work on it), one word of its own for each cut, copy, paste and delete, words
# to find, and a line longer than the editor is wide (word wrap).
printf '%s\r\n' 'Привет мир' 'cutA cutB cutC cutD' 'copyA copyB copyC copyD' 'pasteA pasteB pasteC pasteD' \
  'delA delB delC' 'find beta here' 'and beta there' \
  'a line long enough to wrap at the right edge of the editor window' | iconv -f UTF-8 -t CP1251 > "$work/doc.txt"

# The file dialogs keep their history under the home folder: a home of its own.
mkdir "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
start_accessibility_bus
# The program's own output goes to program.log, shown when a case failed.
if ! timeout 300 /usr/bin/python3 "$here/command_map_e2e.py" "$work" "$pattern"; then
  echo "--- program output:"
  cat "$work/program.log" 2>/dev/null || true
  exit 1
fi
