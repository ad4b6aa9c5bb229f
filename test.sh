#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: first the Release
# build, then (unless TAVRILEX_SKIP_SANITIZERS=1) the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the test;
# then (unless TAVRILEX_SKIP_FUZZ=1) every fuzz target for TAVRILEX_FUZZ_SECONDS each
# (default 30).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$here/build" --output-on-failure --timeout 600

if [ "${TAVRILEX_SKIP_SANITIZERS:-0}" = 1 ]; then
  echo "TAVRILEX_SKIP_SANITIZERS=1: sanitizer build skipped"
else
  "$here/scripts/build-sanitized.sh"
  "$here/scripts/sanitizer-env.sh" ctest --test-dir "$here/build-asan" --output-on-failure --timeout 900
fi

if [ "${TAVRILEX_SKIP_FUZZ:-0}" = 1 ]; then
  echo "TAVRILEX_SKIP_FUZZ=1: fuzzing skipped"
else
  "$here/scripts/run-fuzzers.sh" "${TAVRILEX_FUZZ_SECONDS:-30}"
fi
