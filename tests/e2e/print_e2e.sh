#!/usr/bin/env bash
# The real program under Xvfb with a file open: Ctrl+P opens the print preview and
# Ctrl+Shift+P "Настройки печати", from the keyboard as a user gives them; Escape closes
# each, and the program then closes with Alt+F4. Neither prints a warning. With SHOTS set
# to a folder, a screenshot of each dialog is kept there.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/xvfb_lib.sh"

e2e_start "$binary"
fail() { echo "$*"; exit 1; }

printf 'program Test;\r\n{ комментарий }\r\nbegin\r\n  Total := 12345;\r\nend.\r\n' >"$work/unit1.pas"

# Waits until a window of that exact name is shown and prints its id.
wait_window() { wait_for_window "^$1\$"; }
# Waits until no window of that exact name is shown.
wait_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
shoot() {
  if [ -n "${SHOTS:-}" ]; then
    sleep 0.5
    import -window root "$SHOTS/$1.png"
  fi
}

(cd "$work" && exec ./tavrilex unit1.pas 2>"$work/stderr") &
app_pid=$!
main=$(wait_window 'Tavrilex 1.5') || fail "the main window did not appear"
xdotool mousemove --window "$main" 300 200 click 1
sleep 0.3

# Each dialog: its key, its title, the name of its screenshot.
dialogs=(
  "ctrl+p|Предварительный просмотр|preview"
  "ctrl+shift+p|Настройки печати|print_setup"
)
for row in "${dialogs[@]}"; do
  IFS='|' read -r keys title shot <<<"$row"
  xdotool windowactivate --sync "$main" key "$keys"
  dialog=$(wait_window "$title") || fail "$keys opened no window \"$title\""
  shoot "$shot"
  xdotool windowactivate --sync "$dialog" key Escape
  wait_gone "$title" || fail "Escape did not close \"$title\""
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended after \"$title\""
  echo "ok  $keys opened \"$title\", Escape closed it"
done

close_with_alt_f4 "$main" "$app_pid" || fail "the program did not close"
app_pid=""
# Qt's own page set-up warned here on a PDF printer and about a font size of its preview.
if grep -E "QPageSetupDialog|QFont::|Cannot be used" "$work/stderr"; then
  fail "warnings while the dialogs were open"
fi
echo "passed"
