#!/usr/bin/env bash
# The real program under Xvfb, started twice. First run: a double click on the tools
# panel's title floats it, the panel is moved and made taller, the tool bar is dragged
# out by its handle, and closing the program writes Panels.ini. Second run: both come
# back floating at the same places and sizes, "stay on top" and "translucent" stored in
# settings.cfg reach the window as the "above" state and opacity 200/255, and the tool
# bar dragged back into its dock keeps its floating place for the file.
set -euo pipefail
binary="$1"
source "$(dirname "$0")/xvfb_lib.sh"

e2e_start "$binary"
fail() { echo "$*"; exit 1; }


# Waits until a window of that exact name is shown and prints its id.
wait_window() { wait_for_window "^$1\$"; }
# "x,y wxh" of a window.
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X,$Y ${WIDTH}x$HEIGHT"
}

start_program() {
  (cd "$work" && ./tavrilex) &
  app_pid=$!
  main=$(wait_window 'Tavrilex 1.5') || fail "the main window did not appear"
}
close_program() {
  xdotool mousemove --window "$main" 400 300 click 1
  xdotool key alt+F4
  for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "Alt+F4 did not close the program"
  wait "$app_pid"
  app_pid=""
}
# A key of a section of Panels.ini as "key=value".
ini_key() { sed -n "/^\[$1\]/,/^\[/p" "$work/Panels.ini" | grep -a "^$2=" | tr -d '\r'; }
panel_key() { ini_key Tool_Panel "$1"; }

# First run: float the panel through its title bar, then move it and make it taller.
start_program
xdotool mousemove --window "$main" 60 59 click --repeat 2 --delay 60 1
tools=$(wait_window Tools) || fail "double-clicking the panel's title did not float it"
width=$(xdotool getwindowgeometry --shell "$tools" | sed -n 's/^WIDTH=//p')
xdotool windowmove "$tools" 400 300
xdotool windowsize "$tools" "$width" 450
for _ in $(seq 50); do
  [ "$(geometry "$tools")" = "400,300 ${width}x450" ] && break
  sleep 0.1
done
floated=$(geometry "$tools")
xdotool mousemove --window "$main" 7 34 mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((230 + 30 * step)) $((200 + 70 * step))
  sleep 0.1
done
xdotool mouseup 1
toolbar=$(wait_window 'Инструменты') || fail "dragging the tool bar's handle did not float it"
toolbar_floated=$(geometry "$toolbar")
close_program

[ "$(panel_key DockedTo)" = "DockedTo=+" ] || fail "Panels.ini: $(panel_key DockedTo), expected DockedTo=+"
[ "$(panel_key FloatLeft)" = "FloatLeft=400" ] || fail "Panels.ini: $(panel_key FloatLeft)"
[ "$(panel_key FloatTop)" = "FloatTop=300" ] || fail "Panels.ini: $(panel_key FloatTop)"
[ "$(panel_key DPFloatingHeight)" = "DPFloatingHeight=450" ] || fail "Panels.ini: $(panel_key DPFloatingHeight)"

# Second run, with "Поверх остальных окон" and "Режим прозрачности" stored as checked.
printf '\001\001' | dd of="$work/settings.cfg" bs=1 seek=18 conv=notrunc status=none
start_program
tools=$(wait_window Tools) || fail "the panel did not come back floating"
restored=$(geometry "$tools")
[ "$restored" = "$floated" ] || fail "panel came back as '$restored', was '$floated'"
toolbar=$(wait_window 'Инструменты') || fail "the tool bar did not come back floating"
toolbar_restored=$(geometry "$toolbar")
[ "$toolbar_restored" = "$toolbar_floated" ] || fail "tool bar came back as '$toolbar_restored', was '$toolbar_floated'"
wm_state=$(xprop -id "$main" _NET_WM_STATE)
[[ "$wm_state" == *_NET_WM_STATE_ABOVE* ]] || fail "stay on top not passed on: $wm_state"
# 200/255 of the full 32-bit opacity.
opacity=$(xprop -id "$main" _NET_WM_WINDOW_OPACITY)
[ "$opacity" = "_NET_WM_WINDOW_OPACITY(CARDINAL) = 3368601800" ] || fail "translucency not passed on: $opacity"
# Dragged back into the top dock by its handle, the tool bar keeps its floating place.
eval "$(xdotool getwindowgeometry --shell "$toolbar")"
toolbar_place="FloatLeft=$X FloatTop=$Y"
xdotool mousemove $((X + 4)) $((Y + 15)) mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((X + 4 - (X - 300) * step / 6)) $((Y + 15 - (Y - 190) * step / 6))
  sleep 0.1
done
xdotool mouseup 1
for _ in $(seq 30); do
  xdotool search --onlyvisible --name '^Инструменты$' >/dev/null 2>&1 || break
  sleep 0.1
done
close_program
[ "$(ini_key Toolbar DockedTo)" = "DockedTo=Dock_Top" ] || fail "Panels.ini: tool bar $(ini_key Toolbar DockedTo)"
kept="$(ini_key Toolbar FloatLeft) $(ini_key Toolbar FloatTop)"
[ "$kept" = "$toolbar_place" ] || fail "docked tool bar's floating place '$kept', expected '$toolbar_place'"
stored=$(od -An -tu1 -j 16 -N 12 "$work/settings.cfg" | tr -s ' ')
# Tool bar, status bar, on top, translucent, reserved, Esc, page, panel, remember.
[ "$stored" = " 1 1 1 1 0 0 0 0 2 0 1 1" ] || fail "window block switches stored as '$stored'"
echo "floating panel restored: $restored; floating tool bar restored: $toolbar_restored"
