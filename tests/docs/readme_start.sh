#!/usr/bin/env bash
# README.md opens with the title and one line saying what the program is, and then the
# two set-up commands, each on a line of its own as a code block, before anything else.
set -euo pipefail
readme="$1"
mapfile -t head < <(head -n 7 "$readme")
fail() { echo "README.md: $1"; printf '  | %s\n' "${head[@]}"; exit 1; }
[ "${head[0]}" = "# Tavrilex" ] || fail "line 1 should be the title"
[ -z "${head[1]}" ] && [ -z "${head[3]}" ] || fail "the line saying what the program is should stand alone"
[[ "${head[2]}" =~ ^[A-Z].*editor.*\.$ ]] || fail "line 3 should say in one sentence what the program is"
[ "${head[4]}" = "    ./run.sh [FILE…]" ] && [ "${head[5]}" = "    ./test.sh" ] && [ -z "${head[6]}" ] ||
  fail "the two commands should follow, alone"
echo "README.md starts with the title, what the program is, and the two commands"
