#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite with CTest.
#
# With an option it makes a checking build instead, in a folder of its own, and runs the whole suite there; any
# arguments after the option go to ctest (for instance -R Vst3):
#   --sanitize address   AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, in build-asan
#   --sanitize thread    ThreadSanitizer, in build-tsan
#   --debug              the Debug build, with the framework's assertions on, in build-debug
# After --sanitize address, --fuzz <seconds> fuzzes the engine's entry points on libFuzzer for that long, one process
# per core unless --processes says otherwise, instead of running the suite (see scripts/fuzz.sh); for instance:
# scripts/test.sh --sanitize address --fuzz 600 --target wav --processes 4
# The run fails when a test fails, when any process it started (the standalone application and the VST3 module
# included) wrote a sanitizer report, or, in the Debug build, when the framework reported a failed assertion.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
  exec scripts/test-checked.sh "$@"
fi

scripts/setup.sh
scripts/build.sh

cd build
if [ -z "${DISPLAY:-}" ]; then
  # Editor tests open real windows; give them a virtual display.
  xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure --parallel "$(nproc)"
else
  ctest --output-on-failure --parallel "$(nproc)"
fi
