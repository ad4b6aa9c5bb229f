#!/usr/bin/env bash
# Opening a large file: our program against SciTE (when installed) run two ways, as
# installed (it shows the bytes as they are, converting nothing) and set up to show
# Windows-1251 text (-code.page=1251 -character.set=204). Each program is timed from its
# start until its window is shown and it is idle ("ready"), median of the runs, with peak
# memory, the time until its window was first shown, and the ratios ours / SciTE each way.
# Usage: bench/open_file.sh [KIND:MB ...]   (default text:200 ascii:200 c:100)
#   KIND text: Windows-1251 prose and code; ascii: the same in English, every byte below
#   0x80; c: C functions with Russian comments, opened with the C scheme (SciTE lexes it
#   as C too). A bare number means text of that size.
# Environment: BUILD (default build), RUNS (default 3), timeout_s (default 60 per run),
# TMPDIR (where the texts are written), OURS_ONLY (set: leave SciTE out).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD:-$root/build}
runs=${RUNS:-3}
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(text:200 ascii:200 c:100)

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
[ -z "${OURS_ONLY:-}" ] || scite=""
[ -n "$scite" ] || echo "SciTE is not installed or OURS_ONLY is set: timing our program alone"

start_xvfb

row() { printf '%-6s %-6s %-16s %9s %9s %9s\n' "$@"; }
report=()
for case in "${cases[@]}"; do
  [[ $case == *:* ]] || case=text:$case
  kind=${case%%:*}
  size=${case#*:}
  extension=txt
  [ "$kind" = c ] && extension=c
  file="$work/$kind-${size}mb.$extension"
  "$build/bench/make_cp1251_text" "$file" "$size" "$kind" >/dev/null
  cat "$file" >/dev/null # warm page cache

  echo "$kind $size MB, tavrilex:" >&2
  ours=$(prepare=clear_ours measure_median "$runs" '^Tavrilex 1.5$' "$work/ours" "$work/ours/tavrilex" "$file")
  report+=("$(row "$kind" "$size" tavrilex $ours)")
  if [ -n "$scite" ]; then
    mkdir -p "$work/scite"
    # SciTE asks before opening a file above its size limit (2 GB by default); the
    # property turns the question off so that its loading is timed alone.
    echo "$kind $size MB, SciTE as installed:" >&2
    plain=$(measure_median "$runs" 'SciTE' "$work/scite" "$scite" -max.file.size=0 "$file")
    echo "$kind $size MB, SciTE showing Windows-1251:" >&2
    cyrillic=$(measure_median "$runs" 'SciTE' "$work/scite" "$scite" -max.file.size=0 -code.page=1251 \
      -character.set=204 "$file")
    read -r our_time our_peak our_shown <<<"$ours"
    report+=("$(row "$kind" "$size" "SciTE" $plain)")
    read -r peer_time peer_peak peer_shown <<<"$plain"
    report+=("$(row "$kind" "$size" "ratio" "$(ratio "$our_time" "$peer_time")" "$(ratio "$our_peak" "$peer_peak")" \
      "$(ratio "$our_shown" "$peer_shown")")")
    report+=("$(row "$kind" "$size" "SciTE cp1251" $cyrillic)")
    read -r peer_time peer_peak peer_shown <<<"$cyrillic"
    report+=("$(row "$kind" "$size" "ratio cp1251" "$(ratio "$our_time" "$peer_time")" "$(ratio "$our_peak" "$peer_peak")" \
      "$(ratio "$our_shown" "$peer_shown")")")
  fi
  rm -f "$file"
done

echo
row kind MB program "ready s" "peak MB" "shown s"
printf '%s\n' "${report[@]}"
