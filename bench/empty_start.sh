#!/usr/bin/env bash
# Empty start (no file, no settings): our program against FeatherPad (when installed),
# each from its start until its window is shown and it is idle, median of the runs, with
# peak memory, and the ratio ours / FeatherPad.
# Usage: bench/empty_start.sh   Environment: BUILD (default build), RUNS (default 5).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD:-$root/build}
runs=${RUNS:-5}

source "$root/tests/e2e/xvfb_lib.sh"
source "$here/ready_lib.sh"

for tool in Xvfb openbox xprop xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done
[ -x "$build/tavrilex" ] || { echo "build first: $build/tavrilex is needed"; exit 1; }

work=$(mktemp -d)
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/ours"
cp "$build/tavrilex" "$work/ours/"
cp -r "$build/Highlighters" "$work/ours/"
clear_ours() { rm -f "$work/ours/settings.cfg" "$work/ours/"*.ini; }

featherpad=$(command -v featherpad || true)
[ -n "$featherpad" ] || echo "FeatherPad is not installed: timing our program alone"

start_xvfb

echo "tavrilex:" >&2
ours=$(prepare=clear_ours measure_median "$runs" '^Tavrilex 1.5$' "$work/ours" "$work/ours/tavrilex")
peer="- - -"
if [ -n "$featherpad" ]; then
  mkdir -p "$work/featherpad"
  echo "FeatherPad:" >&2
  peer=$(measure_median "$runs" '.' "$work/featherpad" "$featherpad")
fi

printf '\n%-11s %9s %9s %9s\n' "program" "ready s" "peak MB" "shown s"
printf '%-11s %9s %9s %9s\n' "tavrilex" $ours
if [ -n "$featherpad" ]; then
  printf '%-11s %9s %9s %9s\n' "FeatherPad" $peer
  read -r our_time our_peak our_shown <<<"$ours"
  read -r peer_time peer_peak peer_shown <<<"$peer"
  printf '%-11s %9s %9s %9s\n' "ratio" "$(ratio "$our_time" "$peer_time")" "$(ratio "$our_peak" "$peer_peak")" \
    "$(ratio "$our_shown" "$peer_shown")"
fi
