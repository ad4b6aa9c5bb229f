#!/usr/bin/env bash
# Opening a large Windows-1251 file: our program against SciTE (when installed), each
# from its start until its window is shown and it is idle, median of 3 runs, with peak
# memory, and the ratio ours / SciTE.
# Usage: bench/open_file.sh [size in MB...]   (default 10 50 200)
# Environment: BUILD (default build), RUNS (default 3), timeout_s (default 60 per run),
# TMPDIR (where the text is written).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD:-$root/build}
runs=${RUNS:-3}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 50 200)

source "$root/tests/e2e/xvfb_lib.sh"
source "$here/ready_lib.sh"

for tool in Xvfb openbox xprop xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done
[ -x "$build/tavrilex" ] && [ -x "$build/bench/make_cp1251_text" ] ||
  { echo "build first: $build/tavrilex and $build/bench/make_cp1251_text are needed"; exit 1; }

work=$(mktemp -d)
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# Our program runs from a folder of its own, with its Highlighters/, as installed by
# copying; its settings file is removed before every run.
mkdir -p "$work/ours"
cp "$build/tavrilex" "$work/ours/"
cp -r "$build/Highlighters" "$work/ours/"
clear_ours() { rm -f "$work/ours/settings.cfg" "$work/ours/"*.ini; }

scite=$(command -v scite || command -v SciTE || true)
[ -n "$scite" ] || echo "SciTE is not installed: timing our program alone"

start_xvfb

printf '\n%-6s %-9s %9s %9s\n' "size" "program" "ready s" "peak MB"
declare -A result
for size in "${sizes[@]}"; do
  file="$work/text_${size}mb.txt"
  "$build/bench/make_cp1251_text" "$file" "$size" >/dev/null
  cat "$file" >/dev/null # warm page cache

  echo "$size MB, tavrilex:" >&2
  result[ours]=$(prepare=clear_ours measure_median "$runs" '^Tavrilex 1.5$' "$work/ours" "$work/ours/tavrilex" "$file")
  result[scite]="- -"
  if [ -n "$scite" ]; then
    mkdir -p "$work/scite"
    echo "$size MB, SciTE:" >&2
    # SciTE asks before opening a file above its size limit (2 GB by default); the
    # property turns the question off so that its loading is timed alone.
    result[scite]=$(measure_median "$runs" 'SciTE' "$work/scite" "$scite" -max.file.size=0 "$file")
  fi
  printf '%-6s %-9s %9s %9s\n' "$size" "tavrilex" ${result[ours]}
  [ -n "$scite" ] && printf '%-6s %-9s %9s %9s\n' "$size" "SciTE" ${result[scite]}
  if [ -n "$scite" ]; then
    read -r our_time our_peak <<<"${result[ours]}"
    read -r peer_time peer_peak <<<"${result[scite]}"
    printf '%-6s %-9s %9s %9s\n' "$size" "ratio" "$(ratio "$our_time" "$peer_time")" "$(ratio "$our_peak" "$peer_peak")"
  fi
  rm -f "$file"
done
