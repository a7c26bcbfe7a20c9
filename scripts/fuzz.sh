#!/usr/bin/env bash
# Fuzzes the engine's entry points for files from outside on libFuzzer (scripts/test.sh --sanitize address --fuzz
# <seconds> [--target state|presets|wav] calls it). Builds the fuzz targets with clang in build-fuzz (coverage for the
# fuzzer, address and undefined-behaviour checking), then runs each target asked for, all three one after another by
# default, for that many seconds in a libFuzzer process per core. The seeds in tests/fuzz/corpus/<target> start its
# corpus; the inputs it adds go to build-fuzz/fuzz-corpus/<target> and are kept for the next run. Each failing input
# (a crash, a sanitizer report, a hang of 10 s, a broken promise) is kept in build-fuzz/fuzz-failures/<target>/ with
# a .txt beside it: what happened and the command that replays it. The run fails when any failing input was found.
# The build uses CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set.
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
# An input that runs for 10 s is a hang; a process that grows past 2 GiB is out of memory.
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

# The k-th process of a target: libFuzzer runs one after another, each for the time left, since a run stops at the
# first failing input it keeps. The processes share the corpus folder and take up what the others add (-reload). A
# run looks at the time only between its rounds of inputs, which take seconds here: it is told to end a little early.
run_process() {
  local k="$1" left
  : >"$logs/$target-$k.log"
  while left=$((deadline - $(date +%s))) && [ "$left" -ge 15 ]; do
    TMPDIR="$scratch" "$folder/TinkerbeatFuzz-$target" -max_total_time=$((left - 5)) "${options[@]}" \
      "${fuzz_options[@]}" -artifact_prefix="$failures/" -dict="$dictionary" "$corpus" "$seeds" \
      >>"$logs/$target-$k.log" 2>&1 &
    echo $! >"$scratch/process-$k.pid"
    wait $! || true
    rm -f "$scratch/process-$k.pid"
  done
}

# Inputs run (every run's final count, and the running one's count so far), and the best coverage any run reached.
figures() {
  awk 'FNR == 1 || /^INFO: Seed: / { execs += current; current = 0 }
       /^#[0-9]+[ \t]/ { current = substr($1, 2) + 0 }
       /^stat::number_of_executed_units:/ { execs += $2; current = 0 }
       match($0, / cov: [0-9]+ ft: [0-9]+/) {
         split(substr($0, RSTART, RLENGTH), f, " ")
         if (f[2] + 0 > cov) cov = f[2] + 0
         if (f[4] + 0 > ft) ft = f[4] + 0
       }
       END { print execs + current, cov + 0, ft + 0 }' "$logs/$target"-*.log
}

running() {
  local pid
  for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && return 0; done
  return 1
}

corpus_size() {
  find "$corpus" "$seeds" -maxdepth 1 -type f | wc -l
}

new_failures() {
  find "$failures" -maxdepth 1 -type f ! -name '*.txt' -newer "$started" | sort
}

# The inputs may grow beyond the largest seed (the presets file, 96 KiB); naming each new function reached would
# take the first minute.
fuzz_options=(-max_len=131072 -print_funcs=0 -print_final_stats=1 -reload=1)
logs="$folder/fuzz-logs"
summary=()
found=0
for target in "${targets[@]}"; do
  corpus="$folder/fuzz-corpus/$target"
  seeds="$source/tests/fuzz/corpus/$target"
  failures="$folder/fuzz-failures/$target"
  # Each target's scratch homes go into TMPDIR.
  scratch="$folder/fuzz-scratch/$target"
  dictionary="$folder/fuzz-dictionaries/$target.dict"
  rm -rf "$scratch" "$logs/$target"-*.log
  mkdir -p "$corpus" "$failures" "$scratch" "$logs" "$(dirname "$dictionary")"
  # shellcheck disable=SC2046
  cat $(dictionary_files "$target") >"$dictionary"
  started="$(mktemp)"

  echo
  echo "Fuzzing $target for $seconds s in $processes processes (logs: $logs/$target-<k>.log)"
  start=$(date +%s)
  deadline=$((start + seconds))
  pids=()
  for k in $(seq 1 "$processes"); do
    # Its own complaint about a run it had to stop would say nothing the log does not.
    run_process "$k" 2>/dev/null &
    pids+=($!)
  done

  # A last round may run on past the time; then the runs are stopped (libFuzzer's own interruption can deadlock in
  # its signal handler). The inputs a stopped run tried count as far as its last status line.
  next=$((start + 10))
  while running && [ "$(date +%s)" -lt $((deadline + 15)) ]; do
    sleep 1
    if [ "$(date +%s)" -ge "$next" ]; then
      read -r execs cov ft < <(figures)
      printf '[%4d s] %s: %s inputs run, cov %s, ft %s, corpus %s, failing inputs %s\n' $((next - start)) "$target" \
        "$execs" "$cov" "$ft" "$(corpus_size)" "$(new_failures | wc -l)"
      next=$((next + 10))
    fi
  done
  for pidfile in "$scratch"/process-*.pid; do
    [ -f "$pidfile" ] && kill -KILL "$(cat "$pidfile")" 2>/dev/null || true
  done
  wait

  mapfile -t kept < <(new_failures)
  rm -f "$started"
  if [ ${#kept[@]} -gt 0 ]; then
    echo "Failing inputs of $target, each run alone again to say what it does:"
    for input in "${kept[@]}"; do
      describe_failure "$target" "$input"
    done
  fi
  rm -rf "$scratch"
  found=$((found + ${#kept[@]}))

  read -r execs cov ft < <(figures)
  summary+=("$(printf '  %-8s %10s %8s %8s %8s %9s' "$target" "$execs" "$cov" "$ft" "$(corpus_size)" "${#kept[@]}")")
done

echo
echo "Fuzzed $seconds s per target in $processes processes:"
printf '  %-8s %10s %8s %8s %8s %9s\n' target execs cov ft corpus failures
printf '%s\n' "${summary[@]}"
if [ "$found" -gt 0 ]; then
  echo "FAILED: $found failing input(s), kept in $folder/fuzz-failures/<target>/ with a .txt beside each"
  exit 1
fi
echo "No failure."
