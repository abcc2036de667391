#!/usr/bin/env bash
# run-fuzz.sh TARGET CORPUS WORK [LIBFUZZER-OPTIONS...]
# Runs a fuzz target over its checked-in corpus (read only) with new inputs
# going to WORK, crash files into WORK/crashes. Prints the executions done.
set -euo pipefail
target=$1 corpus=$2 work=$3
shift 3
mkdir -p "$work/new" "$work/crashes"
"$target" "$@" -artifact_prefix="$work/crashes/" -print_final_stats=1 "$work/new" "$corpus" 2>"$work/log" || {
  status=$?
  tail -n 60 "$work/log"
  echo "run-fuzz: $(basename "$target") failed; the input is in $work/crashes/ (add it to $corpus once mended)"
  exit "$status"
}
grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$work/log" | tail -n 2
