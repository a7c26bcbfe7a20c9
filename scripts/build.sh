#!/usr/bin/env bash
# Builds the project in ./build (Release), configuring it first when it has not been configured yet. Once configured,
# Ninja re-runs CMake by itself whenever a CMake file or an embedded resource changes, so a build with nothing
# changed does nothing. Extra arguments name the targets to build.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
if [ $# -gt 0 ]; then
  for target in "$@"; do cmake --build build --parallel "$(nproc)" --target "$target"; done
else
  cmake --build build --parallel "$(nproc)"
fi
