#!/usr/bin/env bash
# The monkey test for as long as wanted: random clicks, drags, the right
# button and keys on every hand-edited world of tests/worlds/ and the demo
# world, with the file checked after every change. Same code as the short
# run in the test command, with a seed and a number of events of your own.
#
#   scripts/monkey-long.sh [SEED] [EVENTS-PER-WORLD]    (defaults: the time, 200000)
#   BW_MONKEY_WORLD=<name>     one world only (a file name in tests/worlds/, or "demo")
#   BW_MONKEY_REPLAY=<log>     replay a logged run exactly (the log a failure prints)
#   BW_TEST_BUILD_ROOT         where build-werror/ is (default: the checkout)
#
# A failure prints the seed, the world and the whole event log.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BW_TEST_BUILD_ROOT:-$root}/build-werror
seed=${1:-$(date +%s)}
events=${2:-200000}

"$root/scripts/install-deps.sh" test
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRASSWHIRL_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target brasswhirl_tests
echo "monkey: seed $seed, $events events per world"
BW_MONKEY_SEED=$seed BW_MONKEY_EVENTS=$events "$build/tests/brasswhirl_tests" --gtest_filter='Monkey.*'
