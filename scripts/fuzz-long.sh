#!/usr/bin/env bash
# Runs the libFuzzer targets for a long time: each target in turn for the
# given number of seconds (default 600), on all processors, starting from
# the checked-in corpus. New inputs collect in build-fuzz/tests/fuzz/long/;
# a crash stops its target and leaves the input in .../long/<target>/crashes/,
# to be added to tests/fuzz/corpus/<target>/ as a regression file once mended.
#
#   scripts/fuzz-long.sh [SECONDS] [TARGET...]
#   BW_FUZZ_BUILD  the fuzz build folder (default: build-fuzz in the checkout)
#   BW_JOBS        parallel fuzzing processes per target (default: all processors)
#   scripts/fuzz-long.sh --count-executions FOLDER
#                  prints the executions a finished run left in FOLDER
set -euo pipefail

# The executions of one target's run in folder $1. With -jobs each worker
# logs to fuzz-N.log, and the main log repeats what the workers print: the
# workers' logs alone count, the main log only where there are none.
count_executions() {
  local logs=("$1"/fuzz-*.log)
  [[ -e ${logs[0]} ]] || logs=("$1/log")
  cat "${logs[@]}" 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}'
}
if [[ ${1:-} == --count-executions ]]; then
  count_executions "${2:?folder}"
  exit 0
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BW_FUZZ_BUILD:-$root/build-fuzz}
jobs=${BW_JOBS:-$(nproc 2>/dev/null || echo 2)}
seconds=${1:-600}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_line_reader fuzz_art fuzz_world)

"$root/scripts/install-deps.sh" fuzz
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRASSWHIRL_FUZZ=ON \
  -DBRASSWHIRL_TESTS=OFF -DBRASSWHIRL_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"

status=0
for target in "${targets[@]}"; do
  work=$build/tests/fuzz/long/$target
  mkdir -p "$work/new" "$work/crashes"
  max_len=$(sed -n "s/^set(${target}_max_len \([0-9]*\))/\1/p" "$root/tests/fuzz/CMakeLists.txt")
  echo "=== $target: $seconds s on $jobs processes"
  rm -f "$work"/fuzz-*.log
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$build/tests/fuzz/$target" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
      -max_len="${max_len:-8192}" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$work/crashes/" "$work/new" "$root/tests/fuzz/corpus/$target" \
      >"$work/log" 2>&1); then
    echo "$target: FAILED, see $work/crashes/ and $work/fuzz-*.log"
    status=1
  fi
  execs=$(count_executions "$work")
  echo "$target: $execs executions"
done
exit $status
