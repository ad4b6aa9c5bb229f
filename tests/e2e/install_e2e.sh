#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what lands where, then runs the
# installed program under Xvfb: its settings and schemes go to the user's configuration
# folder, never beside the installed executable.
set -euo pipefail
cmake_command="$1"
build_dir="$2"
source "$(dirname "$0")/xvfb_lib.sh"

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

prefix="$work/usr"
"$cmake_command" --install "$build_dir" --prefix "$prefix" >/dev/null
expected=(
  bin/tavrilex
  share/applications/tavrilex.desktop
  share/tavrilex/Highlighters/Test.txt
)
for scheme in Pas Cpp Html Css Ini Js Vb Xml php perl; do
  expected+=("share/tavrilex/Highlighters/$scheme.ini")
done
for side in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${side}x${side}/apps/tavrilex.png")
done
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
echo "installed ${#expected[@]} files"

desktop="$prefix/share/applications/tavrilex.desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop"
  echo "desktop file valid"
fi
grep -qx 'Exec=tavrilex %F' "$desktop" || { echo "Exec line should pass every file"; exit 1; }
grep -q '^MimeType=.*text/plain;' "$desktop" || { echo "text/plain missing"; exit 1; }

mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
start_xvfb
"$prefix/bin/tavrilex" &
pid=$!
win=$(wait_for_window '^Tavrilex 1.5$')
close_with_alt_f4 "$win" "$pid"
pid=""

config="$work/config/tavrilex"
[ -s "$config/settings.cfg" ] || { echo "no settings.cfg in the configuration folder"; exit 1; }
cmp "$prefix/share/tavrilex/Highlighters/Pas.ini" "$config/Highlighters/Pas.ini" ||
  { echo "default schemes not copied"; exit 1; }
beside=$(ls "$prefix/bin")
[ "$beside" = tavrilex ] || { echo "files written beside the installed program: $beside"; exit 1; }
echo "installed copy keeps its settings in the user's configuration folder"
