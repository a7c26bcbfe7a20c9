#!/usr/bin/env bash
# Configures and builds the project in ./build (Release). Extra arguments name the targets to build.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
if [ $# -gt 0 ]; then
  for target in "$@"; do cmake --build build --parallel "$(nproc)" --target "$target"; done
else
  cmake --build build --parallel "$(nproc)"
fi
