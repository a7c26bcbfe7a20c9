#!/usr/bin/env bash
# Builds a checking build in a folder of its own and runs the whole test suite there (scripts/test.sh passes its
# options on to this script):
#   --sanitize address   AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, in build-asan
#   --sanitize thread    ThreadSanitizer, in build-tsan
#   --debug              the Debug build, with the framework's assertions on, in build-debug
# Arguments after the option go to ctest. Every target of a sanitizer build is instrumented, the VST3 module and the
# standalone application too, since the tests load and start them. The run fails when a test fails, when any
# process it started wrote a sanitizer report (into <folder>/sanitizer-reports), or, in the Debug build, when the
# framework reported a failed assertion. The build uses CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set.
# With --fuzz <seconds> [--target state|presets|wav] [--processes N] after --sanitize address, it fuzzes instead of
# running the suite: scripts/fuzz.sh builds the fuzz targets on libFuzzer in build-fuzz and runs each for that long in
# N processes, one per core by default.
set -euo pipefail
cd "$(dirname "$0")/.."
source="$PWD"

usage() {
  echo "usage: scripts/test.sh [--sanitize address|--sanitize thread|--debug] [ctest arguments...]" >&2
  echo "       scripts/test.sh --sanitize address --fuzz <seconds> [--target state|presets|wav] [--processes N]" >&2
  exit 2
}

case "${1:-}" in
  --sanitize)
    case "${2:-}" in
      address) folder=build-asan ;;
      thread) folder=build-tsan ;;
      *) usage ;;
    esac
    sanitizer="$2"
    shift 2
    ;;
  --debug)
    folder=build-debug
    sanitizer=""
    shift
    ;;
  *) usage ;;
esac
[ "${1:-}" = "--" ] && shift

if [ "${1:-}" = "--fuzz" ]; then
  # libFuzzer's build checks addresses and undefined behaviour, as the address build does.
  [ "$sanitizer" = address ] || usage
  shift
  exec scripts/fuzz.sh "$@"
fi

scripts/setup.sh

if [ ! -f "$folder/build.ninja" ]; then
  if [ -n "$sanitizer" ]; then
    # Optimised a little (-O1, set with the sanitizer) rather than by the framework's Release flags (-O3).
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINKERBEAT_SANITIZE="$sanitizer"
  else
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug
  fi
fi
cmake --build "$folder" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

cd "$folder"
start_marker="$(mktemp)"
trap 'rm -f "$start_marker"' EXIT

run=()
# Probed before the sanitizer options below are set, which would send its complaint to a report file.
if [ "$sanitizer" = thread ] && ./TinkerbeatTests --gtest_list_tests 2>&1 | grep -q "unexpected memory mapping"; then
  # This ThreadSanitizer cannot place its shadow memory among randomised mappings (on kernels with many bits
  # of address randomisation): run the suite without address randomisation.
  echo "ThreadSanitizer needs address randomisation off here: running the suite under setarch -R"
  run=(setarch "$(uname -m)" -R)
fi

if [ -z "${DISPLAY:-}" ]; then
  # Editor tests open real windows; give them a virtual display.
  run+=(xvfb-run -a -s "-screen 0 1600x1000x24")
fi

# Reports go to files, one per process, so that none is lost in a child program's log or discarded output.
reports="$source/$folder/sanitizer-reports"
if [ -n "$sanitizer" ]; then
  rm -rf "$reports"
  mkdir -p "$reports"
  common="log_path=$reports/report:log_exe_name=1"
  export ASAN_OPTIONS="$common:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
  export UBSAN_OPTIONS="$common:print_stacktrace=1:halt_on_error=1"
  # Every suppression names the framework or JACK code it is for, and why that code is not ours.
  export TSAN_OPTIONS="$common:suppressions=$source/tests/sanitizers/tsan.supp:second_deadlock_stack=1:history_size=4"
fi

status=0
"${run[@]}" ctest --output-on-failure --parallel "$(nproc)" "$@" || status=$?

if [ -n "$sanitizer" ] && [ -n "$(ls -A "$reports")" ]; then
  echo
  echo "Sanitizer reports (whole reports in $reports):"
  grep -H "SUMMARY:" "$reports"/* || ls "$reports"
  status=1
fi

if [ -z "$sanitizer" ]; then
  # The framework only logs a failed assertion and carries on: look for them in every test's output and in the
  # logs of the programs the tests started.
  mapfile -t logs < <(find . -name '*.log' -newer "$start_marker")
  if [ ${#logs[@]} -gt 0 ] && grep -q "JUCE Assertion failure" "${logs[@]}"; then
    echo
    echo "Failed framework assertions (count, test or log, where):"
    awk '/^[0-9]+\/[0-9]+ Test: / { test = $3 }
         /JUCE Assertion failure/ { where = $NF; print (FILENAME ~ /LastTest/ ? test : FILENAME) " " where }' \
      "${logs[@]}" | sort | uniq -c
    status=1
  fi
fi

exit "$status"
