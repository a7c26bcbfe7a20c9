#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh

cd build
if [ -z "${DISPLAY:-}" ]; then
  # Editor tests open real windows; give them a virtual display.
  xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure --parallel "$(nproc)"
else
  ctest --output-on-failure --parallel "$(nproc)"
fi
