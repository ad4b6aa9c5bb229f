#!/usr/bin/env bash
# Configures and builds the Release build in build/ (quick when nothing changed): the
# targets named (for example tavrilex, the program alone), or everything.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
