#!/usr/bin/env bash
# Configures and builds the AddressSanitizer + UndefinedBehaviorSanitizer build in
# build-asan/ (quick when nothing changed). Debug: it compiles faster than an optimised
# build and keeps the reports' stacks exact.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-asan/CMakeCache.txt ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVRILEX_SANITIZE=ON
fi
cmake --build build-asan --parallel "$(nproc)"
