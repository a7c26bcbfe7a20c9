#!/usr/bin/env bash
# Fuzzes the engine's entry points for files from outside on libFuzzer (scripts/test.sh --sanitize address --fuzz
# <seconds> [--target state|presets|wav] calls it). Builds the fuzz targets with clang in build-fuzz (coverage for the
# fuzzer, address and undefined-behaviour checking), then runs each target asked for, all three one after another by
# default, for that many seconds on every core. The seeds in tests/fuzz/corpus/<target> start its corpus; the inputs
# it adds go to build-fuzz/fuzz-corpus/<target> and are kept for the next run. Each failing input (a crash, a
# sanitizer report, a hang of 10 s, a broken promise) is kept in build-fuzz/fuzz-failures/<target>/ with a .txt
# beside it: what happened and the command that replays it. The run fails when any failing input was found. The
# build uses CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set.
set -euo pipefail
cd "$(dirname "$0")/.."
source="$PWD"
folder="$source/build-fuzz"

usage() {
  echo "usage: scripts/test.sh --sanitize address --fuzz <seconds> [--target state|presets|wav]" >&2
  exit 2
}

[[ "${1:-}" =~ ^[0-9]+$ ]] || usage
seconds="$1"
shift
targets=(state presets wav)
while [ $# -gt 0 ]; do
  case "$1 ${2:-}" in
    "--target state" | "--target presets" | "--target wav") targets=("$2"); shift 2 ;;
    *) usage ;;
  esac
done

scripts/setup.sh --fuzz

if [ ! -f "$folder/build.ninja" ]; then
  # Optimised a little (-O1, set with the sanitizers) rather than by the framework's Release flags (-O3).
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINKERBEAT_SANITIZE=fuzzer
fi
cmake --build "$folder" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]/#/TinkerbeatFuzz-}"

processes="$(nproc)"
options=(-timeout=10 -rss_limit_mb=2048)

# The dictionary of each target's format: the presets file holds states too.
dictionary_files() {
  case "$1" in
    state) echo tests/fuzz/dictionaries/json.dict ;;
    presets) echo tests/fuzz/dictionaries/json.dict tests/fuzz/dictionaries/presets.dict ;;
    wav) echo tests/fuzz/dictionaries/wav.dict ;;
  esac
}

# Writes <input>.txt: what the failing input does when it runs alone, and how to run it so.
describe_failure() {
  local target="$1" input="$2"
  local replay=("$folder/TinkerbeatFuzz-$target" "${options[@]}" "$input")
  local output status=0
  output="$(TMPDIR="$folder/fuzz-scratch/$target" timeout 300 "${replay[@]}" 2>&1)" || status=$?
  # The promise's own line first: libFuzzer sums a broken promise up as the abort that follows it.
  local reason
  reason="$(grep -m1 -e "ERROR: broken promise" <<<"$output" ||
            grep -m1 -e "^SUMMARY: " <<<"$output" ||
            grep -m1 -e "ERROR: " <<<"$output" ||
            echo "the input ran alone without failing (exit code $status): it failed only after earlier inputs")"
  reason="${reason#ERROR: }"
  {
    echo "Entry point: $target"
    echo "Kept by libFuzzer as: $(basename "$input" | cut -d- -f1)"
    echo "What happened: $reason"
    echo "Found: $(date '+%Y-%m-%d %H:%M') by scripts/test.sh --sanitize address --fuzz $seconds --target $target"
    echo "Input: $(stat -c %s "$input") bytes"
    echo "Replay: $(printf '%q ' "${replay[@]}")"
    echo "   (or in any other build: build/TinkerbeatFuzz --target $target $(printf '%q' "$input"))"
    echo "--- output of the replay ---"
    tail -c 65536 <<<"$output"
  } >"$input.txt"
  echo "  $target: $reason"
  echo "    kept in $input (.txt beside it)"
}

summary=()
found=0
failed_runs=0
for target in "${targets[@]}"; do
  corpus="$folder/fuzz-corpus/$target"
  failures="$folder/fuzz-failures/$target"
  scratch="$folder/fuzz-scratch/$target"
  log="$folder/fuzz-logs/$target.log"
  dictionary="$folder/fuzz-dictionaries/$target.dict"
  mkdir -p "$corpus" "$failures" "$scratch" "$(dirname "$log")" "$(dirname "$dictionary")"
  # shellcheck disable=SC2046
  cat $(dictionary_files "$target") >"$dictionary"
  started="$(mktemp)"

  echo
  echo "Fuzzing $target for $seconds s in $processes processes (log: $log)"
  status=0
  # Each target's scratch homes (and libFuzzer's own temporary folders) go into TMPDIR.
  # In -fork mode libFuzzer runs short jobs in that many processes, merges what each found, and goes on after a
  # failing input. The inputs may grow beyond the largest seed (the presets file, 96 KiB); naming each new function
  # reached would take the first minute.
  TMPDIR="$scratch" "$folder/TinkerbeatFuzz-$target" -fork="$processes" -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -max_total_time="$seconds" "${options[@]}" -max_len=131072 -print_funcs=0 \
    -artifact_prefix="$failures/" -dict="$dictionary" "$corpus" "$source/tests/fuzz/corpus/$target" 2>&1 |
    tee "$log" || status=$?
  mapfile -t new_failures < <(find "$failures" -maxdepth 1 -type f ! -name '*.txt' -newer "$started" | sort)
  rm -f "$started"
  # It ends with the exit code of its last job, which may be a failing input's, kept below.
  if [ "$status" -ne 0 ] && [ ${#new_failures[@]} -eq 0 ]; then
    echo "libFuzzer ended with exit code $status and kept no failing input: see $log"
    failed_runs=$((failed_runs + 1))
  fi
  if [ ${#new_failures[@]} -gt 0 ]; then
    echo "Failing inputs of $target, each run alone again to say what it does:"
    for input in "${new_failures[@]}"; do
      describe_failure "$target" "$input"
    done
  fi
  rm -rf "$scratch"
  found=$((found + ${#new_failures[@]}))

  # libFuzzer's last status line: "#<execs>: cov: <n> ft: <n> corp: <n> ...".
  last="$(grep -E '^#[0-9]+: cov: ' "$log" | tail -n 1 || true)"
  execs="$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")"
  cov="$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$last")"
  ft="$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$last")"
  corp="$(sed -E 's/.* corp: ([0-9]+).*/\1/' <<<"$last")"
  summary+=("$(printf '  %-8s %12s %8s %8s %8s %9s' "$target" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "${#new_failures[@]}")")
done

echo
echo "Fuzzed ${seconds} s per target in $processes processes:"
printf '  %-8s %12s %8s %8s %8s %9s\n' target execs cov ft corpus failures
printf '%s\n' "${summary[@]}"
if [ "$found" -gt 0 ]; then
  echo "FAILED: $found failing input(s), kept in $folder/fuzz-failures/<target>/ with a .txt beside each"
  exit 1
fi
[ "$failed_runs" -eq 0 ] || exit 1
echo "No failure."
