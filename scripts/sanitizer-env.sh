#!/usr/bin/env bash
# Runs the given command with sanitizer options under which every report is fatal:
# the first AddressSanitizer or UndefinedBehaviorSanitizer report stops the process
# with a failing status, and leaks found at exit fail it too.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
exec "$@"
