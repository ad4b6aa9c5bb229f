#!/usr/bin/env bash
# Configures and builds the Release build in build/ (quick when nothing changed).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build --parallel "$(nproc)"
