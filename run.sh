#!/usr/bin/env bash
# Installs what is missing, builds the program, and starts the editor with the given files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
# The program alone: the tests and benchmarks are built by ./test.sh.
"$here/scripts/build.sh" tavrilex
exec "$here/build/tavrilex" "$@"
