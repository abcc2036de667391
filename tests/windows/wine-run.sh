#!/usr/bin/env bash
# Runs a Windows program under Wine for ctest, as scripts/test-windows.sh set
# Wine up (WINEPREFIX and the rest):
#
#   tests/windows/wine-run.sh SECONDS PROGRAM.exe ARGS...
#
# The program's output goes through a file: the Wine services it may start
# outlive it, and were they handed ctest's pipe, ctest would wait on them
# for ever. The time limit ends a hung Wine; its status (124) fails the test.
set -uo pipefail
limit=$1
shift
out=$(mktemp "${TMPDIR:-/tmp}/brasswhirl-wine-run-XXXXXX") || exit 1
timeout --kill-after=10 "$limit" wine "$@" </dev/null >"$out" 2>&1
status=$?
cat "$out"
rm -f "$out"
((status == 124)) && echo "wine-run: $1 did not end within $limit s" >&2
exit "$status"
