#!/usr/bin/env bash
# What a blind user hears: the real program under Xvfb with the Orca screen reader,
# speaking through speech-dispatcher and espeak-ng into a null audio driver. A table of
# keys (orca_speech.py) is typed and the utterances in Orca's debug log are checked.
# With --large FILE, that file is opened last, so it is the current document, and the
# rows for a large document run instead (bench/orca_large.sh makes the file).
# Usage: orca_e2e.sh BINARY [--large FILE] [ROW…]
set -euo pipefail
binary="$1"
shift
large=""
if [ "${1:-}" = "--large" ]; then
  large="$(realpath "$2")"
  shift 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_lib.sh"

run_in_own_session_bus "$0" "$binary" ${large:+--large "$large"} "$@"

work=$(mktemp -d)
pid=""
orca_pid=""
cleanup() {
  [ -n "$orca_pid" ] && kill_tree "$orca_pid"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  # speech-dispatcher was started by Orca and left running on its own; its pid file says which.
  local sd_pid
  for sd_pid in $(cat "$work"/run/speech-dispatcher/pid/*.pid 2>/dev/null || true); do
    kill "$sd_pid" 2>/dev/null || true
  done
  stop_accessibility_bus
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# A home of its own: Orca's and speech-dispatcher's settings, and libao's null driver.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$work/prefs"
mkdir -m 700 "$XDG_RUNTIME_DIR"
echo "default_driver=null" >"$HOME/.libao"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "ru"
CONF

mkdir "$work/app"
cp "$binary" "$work/app/tavrilex"
text='Первая строка, слово\r\nsecond line — ёж\r\nпоследняя\r\n'
printf "$text" | iconv -f UTF-8 -t CP1251 >"$work/one.txt"
printf "$text" | iconv -f UTF-8 -t CP1251 >"$work/two.txt"

start_xvfb
# Alt with a Cyrillic letter reaches the menus only with a Russian layout at hand.
setxkbmap -layout us,ru
start_accessibility_bus

"$work/app/tavrilex" "$work/one.txt" "$work/two.txt" ${large:+"$large"} &
pid=$!
win=$(wait_for_window '^Tavrilex 1.5$')
xdotool windowactivate --sync "$win" 2>/dev/null || true

# Orca's speech log (its full debug log slows it down until key events time out),
# written by its customizations file, which Orca loads from its settings folder.
cat >"$work/prefs/orca-customizations.py" <<PY
import logging
handler = logging.FileHandler("$work/orca.log", encoding="utf-8")
handler.setFormatter(logging.Formatter("%(asctime)s.%(msecs)03d - %(message)s", "%H:%M:%S"))
logging.getLogger("speech").addHandler(handler)
PY
# Orca refuses to start beside any other Orca of the same user, and takes the name
# "orca"; this one runs under a name of its own and does not look for others, so that
# runs side by side and a user's own screen reader neither stop it nor are stopped.
/usr/bin/python3 - -u "$work/prefs" >"$work/orca.out" 2>&1 <<'PY' &
import runpy, sys
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_e2e")
launcher["otherOrcas"] = lambda: []
original = launcher["setProcessName"]
launcher["setProcessName"] = lambda name: original("orca-e2e")
sys.argv[0] = "orca"
sys.exit(launcher["main"]())
PY
orca_pid=$!
for _ in $(seq 200); do
  grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$work/orca.log" 2>/dev/null && break
  sleep 0.1
done
grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$work/orca.log" ||
  { echo "Orca did not start:"; tail -20 "$work/orca.out"; exit 1; }
sleep 2
status=0
python3 "$here/orca_speech.py" "$work/orca.log" ${large:+--large} "$@" || status=$?
if [ "$status" -ne 0 ] && [ -n "${TAVRILEX_ORCA_LOG:-}" ]; then
  cp "$work/orca.log" "$TAVRILEX_ORCA_LOG"
fi
exit "$status"
