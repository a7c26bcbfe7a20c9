#!/usr/bin/env bash
# Fuzzes the engine's entry points for files from outside on libFuzzer (scripts/test.sh --sanitize address --fuzz
# <seconds> [--target state|presets|wav] [--processes N] calls it). Builds the fuzz targets with clang in build-fuzz
# (coverage for the fuzzer, address and undefined-behaviour checking), then runs each target asked for, all three one
# after another by default, for that many seconds in N libFuzzer processes (one per core by default). The seeds in
# tests/fuzz/corpus/<target> start its corpus; the inputs it adds go to build-fuzz/fuzz-corpus/<target>, are kept for
# the next run and minimised (libFuzzer's merge) before it. Each failing input (a crash, a sanitizer report, a broken
# promise, or a hang or an exhaustion of memory that it shows again when it runs alone) is kept in
# build-fuzz/fuzz-failures/<target>/ with a .txt beside it: what happened and the command that replays it. The run
# fails when any failing input was found. Inputs that were only slow (libFuzzer's slow-unit notes, and time-outs or
# memory exhaustions that do not happen again alone, as on a loaded machine) go to build-fuzz/fuzz-slow/<target>/,
# are listed, and fail nothing. The build uses CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set.
set -euo pipefail
cd "$(dirname "$0")/.."
source="$PWD"
folder="$source/build-fuzz"

usage() {
  echo "usage: scripts/test.sh --sanitize address --fuzz <seconds> [--target state|presets|wav] [--processes N]" >&2
  exit 2
}

[[ "${1:-}" =~ ^[0-9]+$ ]] || usage
seconds="$1"
shift
targets=(state presets wav)
processes="$(nproc)"
while [ $# -gt 0 ]; do
  case "$1 ${2:-}" in
    "--target state" | "--target presets" | "--target wav") targets=("$2"); shift 2 ;;
    --processes\ [1-9]*)
      [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage
      processes="$2"
      shift 2
      ;;
    *) usage ;;
  esac
done

scripts/setup.sh --fuzz

if [ ! -f "$folder/build.ninja" ]; then
  # Optimised a little (-O1, set with the sanitizers) rather than by the framework's Release flags (-O3).
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINKERBEAT_SANITIZE=fuzzer
fi
cmake --build "$folder" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]/#/TinkerbeatFuzz-}"

# An input that runs longer than 10 s in the Release build is a hang: this build runs about three times slower, as the
# address build does (cmake/Tests.cmake), so 30 s here. A process that grows past 2 GiB is out of memory.
slowdown=3
hang_seconds=$((10 * slowdown))
options=(-timeout="$hang_seconds" -rss_limit_mb=2048)

# The dictionary of each target's format: the presets file holds states too.
dictionary_files() {
  case "$1" in
    state) echo tests/fuzz/dictionaries/json.dict ;;
    presets) echo tests/fuzz/dictionaries/json.dict tests/fuzz/dictionaries/presets.dict ;;
    wav) echo tests/fuzz/dictionaries/wav.dict ;;
  esac
}

# Runs the input alone, as its .txt says, and prints what it did.
replay_alone() {
  local target="$1" input="$2"
  TMPDIR="$folder/fuzz-scratch/$target" timeout $((hang_seconds * 4)) \
    "$folder/TinkerbeatFuzz-$target" "${options[@]}" "$input" 2>&1 || true
}

# Writes <input>.txt: what the input does when it runs alone, and how to run it so; prints the reason given.
describe() {
  local target="$1" input="$2" kind="$3" output="$4"
  local reason
  # The promise's own line first: libFuzzer sums a broken promise up as the abort that follows it.
  reason="$(grep -a -m1 -e "ERROR: broken promise" <<<"$output" ||
            grep -a -m1 -e "^SUMMARY: " <<<"$output" ||
            grep -a -m1 -e "ERROR: " <<<"$output" ||
            echo "ran alone without failing")"
  reason="${reason#ERROR: }"
  {
    echo "Entry point: $target"
    echo "Kept by libFuzzer as: $kind"
    echo "What happened: $reason"
    echo "Found: $(date '+%Y-%m-%d %H:%M') by scripts/test.sh --sanitize address --fuzz $seconds --target $target"
    echo "Input: $(stat -c %s "$input") bytes"
    echo "Replay: $(printf '%q ' "$folder/TinkerbeatFuzz-$target" "${options[@]}" "$input")"
    echo "   (or in any other build: build/TinkerbeatFuzz --target $target $(printf '%q' "$input"))"
    echo "--- output of the replay ---"
    tail -c 65536 <<<"$output"
  } >"$input.txt"
  echo "$reason"
}

# Judges one input libFuzzer kept: a crash, a sanitizer report or a broken promise always fails the run; a time-out or
# an exhaustion of memory fails it when the input shows it again alone; anything else was only slow. Moves the input
# to the failures or the slow folder, with its .txt, and prints "failure" or "slow".
judge_kept() {
  local target="$1" input="$2"
  local name kind verdict output reason
  name="$(basename "$input")"
  kind="${name%%-*}"
  [ "$kind" = slow ] && kind=slow-unit
  output="$(replay_alone "$target" "$input")"

  case "$kind" in
    crash | leak) verdict=failure ;;
    timeout) grep -a -q "libFuzzer: timeout" <<<"$output" && verdict=failure || verdict=slow ;;
    oom) grep -a -q "libFuzzer: out-of-memory" <<<"$output" && verdict=failure || verdict=slow ;;
    *) verdict=slow ;;
  esac

  local into="$failures"
  [ "$verdict" = slow ] && into="$slow"
  mkdir -p "$into"
  mv "$input" "$into/"
  reason="$(describe "$target" "$into/$name" "$kind" "$output")"
  if [ "$verdict" = slow ]; then
    echo "  slow, not failing: $into/$name (as $kind; alone: $reason)" >&2
  else
    echo "  $target: $reason" >&2
    echo "    kept in $into/$name (.txt beside it)" >&2
  fi
  echo "$verdict"
}

# The k-th process of a target: libFuzzer runs one after another, each for the time left, since a run stops at the
# first input it keeps. The processes share the corpus folder and take up what the others add (-reload). A run looks
# at the time only between its rounds of inputs: it is told to end a little early.
# Value profiling turns the comparisons of header fields and JSON words into coverage that steers the mutations
# towards the values they compare with; but the many inputs it keeps for each step towards a value leave less time
# for new paths, and for the rare byte sequences a structure goes wrong on. The odd-numbered processes profile
# values, the even-numbered ones follow coverage alone.
run_process() {
  local k="$1" left
  : >"$logs/$target-$k.log"
  while left=$((deadline - $(date +%s))) && [ "$left" -ge 15 ]; do
    TMPDIR="$scratch" "$folder/TinkerbeatFuzz-$target" -max_total_time=$((left - 5)) "${options[@]}" \
      "${fuzz_options[@]}" -use_value_profile=$((k % 2)) -artifact_prefix="$found/" -dict="$dictionary" "$corpus" "$seeds" \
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

kept_inputs() {
  find "$found" -maxdepth 1 -type f ! -name '*.txt' | sort
}

# The inputs may grow beyond the largest seed (the presets file, 96 KiB); naming each new function reached would
# take the first minute.
fuzz_options=(-max_len=131072 -print_funcs=0 -print_final_stats=1 -reload=1)
logs="$folder/fuzz-logs"
summary=()
failed=0
for target in "${targets[@]}"; do
  corpus="$folder/fuzz-corpus/$target"
  seeds="$source/tests/fuzz/corpus/$target"
  failures="$folder/fuzz-failures/$target"
  slow="$folder/fuzz-slow/$target"
  # Each target's scratch homes go into TMPDIR.
  scratch="$folder/fuzz-scratch/$target"
  dictionary="$folder/fuzz-dictionaries/$target.dict"
  # What libFuzzer keeps during this run, judged once it ends.
  found="$scratch/found"
  rm -rf "$scratch" "$logs/$target"-*.log
  mkdir -p "$corpus" "$failures" "$scratch" "$found" "$logs" "$(dirname "$dictionary")"
  # shellcheck disable=SC2046
  cat $(dictionary_files "$target") >"$dictionary"

  # The corpus kept from earlier runs, cut to the fewest and smallest inputs that reach what it reaches.
  if [ -n "$(find "$corpus" -maxdepth 1 -type f -print -quit)" ]; then
    before="$(find "$corpus" -maxdepth 1 -type f | wc -l)"
    rm -rf "$corpus.merged"
    mkdir -p "$corpus.merged"
    if TMPDIR="$scratch" "$folder/TinkerbeatFuzz-$target" -merge=1 "${options[@]}" -use_value_profile=1 \
         -artifact_prefix="$found/" "$corpus.merged" "$corpus" >"$logs/$target-merge.log" 2>&1; then
      rm -rf "$corpus"
      mv "$corpus.merged" "$corpus"
      echo "Corpus of $target minimised: $before inputs, now $(find "$corpus" -maxdepth 1 -type f | wc -l)"
    else
      rm -rf "$corpus.merged"
      echo "Corpus of $target left as it is: its merge failed (see $logs/$target-merge.log)"
    fi
  fi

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
      printf '[%4d s] %s: %s inputs run, cov %s, ft %s, corpus %s, inputs kept to judge %s\n' $((next - start)) \
        "$target" "$execs" "$cov" "$ft" "$(corpus_size)" "$(kept_inputs | wc -l)"
      next=$((next + 10))
    fi
  done
  for pidfile in "$scratch"/process-*.pid; do
    [ -f "$pidfile" ] && kill -KILL "$(cat "$pidfile")" 2>/dev/null || true
  done
  wait

  # Each input libFuzzer kept, run alone again to judge it.
  mapfile -t kept < <(kept_inputs)
  failing=0
  slow_count=0
  if [ ${#kept[@]} -gt 0 ]; then
    echo "Inputs of $target that libFuzzer kept, each run alone again to judge it:"
    for input in "${kept[@]}"; do
      if [ "$(judge_kept "$target" "$input")" = failure ]; then
        failing=$((failing + 1))
      else
        slow_count=$((slow_count + 1))
      fi
    done
  fi
  rm -rf "$scratch"
  failed=$((failed + failing))

  read -r execs cov ft < <(figures)
  summary+=("$(printf '  %-8s %10s %8s %8s %8s %9s %6s' "$target" "$execs" "$cov" "$ft" "$(corpus_size)" "$failing" "$slow_count")")
done

echo
echo "Fuzzed $seconds s per target in $processes processes:"
printf '  %-8s %10s %8s %8s %8s %9s %6s\n' target execs cov ft corpus failures slow
printf '%s\n' "${summary[@]}"
if [ "$failed" -gt 0 ]; then
  echo "FAILED: $failed failing input(s), kept in $folder/fuzz-failures/<target>/ with a .txt beside each"
  exit 1
fi
echo "No failure."
