#!/usr/bin/env bash
# Builds and runs every test of brasswhirl:
#   1. a warnings-as-errors build (RelWithDebInfo: optimising finds warnings
#      a Debug build cannot) and its unit and headless tests,
#   2. the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. the libFuzzer targets (clang, in their own build folder): each replays
#      its corpus and runs a short fixed number of mutations,
#   4. the real-window test: the SDL program under Xvfb, driven with xdotool,
#      and the installed program (installed into the build folder) on a
#      world folder that holds only gametext.dat; then the same walk on the
#      sanitizer build of the program;
#   5. the Debian package (cpack -G DEB) of the warnings-as-errors build: its
#      file list and dependencies, lintian --pedantic, the unpacked program's
#      --version and --check and its launcher's command line on a fresh data
#      folder, desktop-file-validate, appstreamcli and mandoc -Tlint on what
#      it installs;
#   6. the Windows build (scripts/test-windows.sh): cross-built with MinGW-w64,
#      its unit and headless tests and its own file-service tests run under
#      Wine in a throwaway prefix, the zip and the installer checked.
# Prints each test runner's summary line, then one line "N passed, N failed"
# for everything (tests a suite skips, such as those that need a non-root
# user, are neither), and exits non-zero when anything failed (a build that
# fails counts as one failure). Installs the packages it needs first.
#
#   BW_TEST_BUILD_ROOT  where the three build folders go (default: the checkout)
#   BW_JOBS             parallel build and test jobs (default: all processors)
#   BW_SKIP_WINDOWS=1   leaves the Windows stage out (it is then reported as left out)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
builds=${BW_TEST_BUILD_ROOT:-$root}
werror_build=$builds/build-werror
sanitize_build=$builds/build-sanitize
fuzz_build=$builds/build-fuzz
jobs=${BW_JOBS:-$(nproc 2>/dev/null || echo 2)}

windows_build=$builds/build-windows
if [[ ${BW_SKIP_WINDOWS:-0} == 1 ]]; then
  "$root/scripts/install-deps.sh" test || exit 1
else
  "$root/scripts/install-deps.sh" windows || exit 1
fi

total_passed=0
total_failed=0
total_skipped=0
summaries=()
started=$SECONDS

# Records one ctest run: its summary line is "P% tests passed, F tests failed
# out of N". A run that prints none (it crashed, or found no tests) fails.
record_ctest() {
  local stage=$1 log=$2 status=$3 line failed count skipped
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [[ -z "$line" ]]; then
    summaries+=("$stage: no test summary (ctest exit status $status)")
    total_failed=$((total_failed + 1))
    return
  fi
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  count=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  if [[ $status -ne 0 && $failed -eq 0 ]]; then
    failed=1   # ctest failed for another reason (a timeout in discovery, ...)
  fi
  # ctest counts a skipped test as not failed; here it is not passed either.
  skipped=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$log")
  total_passed=$((total_passed + count - failed - skipped))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
  if ((skipped > 0)); then
    summaries+=("$stage: $line ($skipped skipped)")
  else
    summaries+=("$stage: $line")
  fi
}

# configure_and_build STAGE FOLDER CMAKE-ARGS...; a failure counts as one.
configure_and_build() {
  local stage=$1 folder=$2
  shift 2
  local t0=$SECONDS
  echo "=== $stage: configure and build in $folder"
  if cmake -S "$root" -B "$folder" "$@" && cmake --build "$folder" -j"$jobs"; then
    echo "=== $stage: built in $((SECONDS - t0)) s"
    return 0
  fi
  summaries+=("$stage: BUILD FAILED")
  total_failed=$((total_failed + 1))
  return 1
}

# run_ctest STAGE FOLDER CTEST-ARGS...
run_ctest() {
  local stage=$1 folder=$2
  shift 2
  local t0=$SECONDS log status
  log=$(mktemp)
  echo "=== $stage: ctest"
  ctest --test-dir "$folder" --output-on-failure --timeout 600 "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  record_ctest "$stage" "$log" "$status"
  rm -f "$log"
  echo "=== $stage: ran in $((SECONDS - t0)) s"
}

# run_registered STAGE BUILD LABEL MISSING-TEXT: runs the tests of LABEL.
# They are registered only when the tools they need are present; install-deps
# put them there, so finding none is a failure, reported as
# "STAGE: not registered (MISSING-TEXT)".
run_registered() {
  local stage=$1 folder=$2 label=$3 missing=$4 listed
  listed=$(ctest --test-dir "$folder" -N -L "$label" 2>&1)
  if grep -qE 'Total Tests: [1-9]' <<<"$listed"; then
    run_ctest "$stage" "$folder" -L "$label"
  else
    summaries+=("$stage: not registered ($missing)")
    total_failed=$((total_failed + 1))
  fi
}

if configure_and_build "warnings-as-errors" "$werror_build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRASSWHIRL_WERROR=ON \
    -DCMAKE_INSTALL_PREFIX="$werror_build/installed"; then
  run_ctest "unit and headless tests" "$werror_build" -LE 'e2e|package' -j"$jobs"
  e2e_build_ok=1
else
  e2e_build_ok=0
fi

if configure_and_build "sanitizers" "$sanitize_build" \
    -DCMAKE_BUILD_TYPE=Debug -DBRASSWHIRL_SANITIZE=ON -DBRASSWHIRL_BENCH=OFF; then
  sanitize_build_ok=1
  # The source layout check needs no second run.
  # The suppressions name only outside libraries (tests/sanitizer/*.supp say which and why).
  ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1:suppressions=$root/tests/sanitizer/asan.supp \
  LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest "unit and headless tests (ASan+UBSan)" "$sanitize_build" -LE 'e2e|package' -E '^layout$' -j"$jobs"
else
  sanitize_build_ok=0
fi

if configure_and_build "fuzz targets" "$fuzz_build" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRASSWHIRL_FUZZ=ON -DBRASSWHIRL_TESTS=OFF -DBRASSWHIRL_BENCH=OFF; then
  run_ctest "fuzz targets (libFuzzer, short runs)" "$fuzz_build" -L fuzz -j"$jobs"
fi

if [[ $e2e_build_ok -eq 1 ]]; then
  run_registered "real-window test (Xvfb)" "$werror_build" e2e \
    "Xvfb, xauth, xdotool, xwd, xdpyinfo or the SDL program missing"
  run_registered "Debian package" "$werror_build" package \
    "dpkg-dev, file, desktop-file-utils, mandoc, lintian, appstream, Xvfb or the SDL program missing"

  # The benchmark once, quickly, on a small world: it must keep working.
  # Its figures are printed, never judged.
  echo "=== benchmark (quick)"
  if "$root/bench/run" --quick "$werror_build"; then
    summaries+=("benchmark (quick): ran")
    total_passed=$((total_passed + 1))
  else
    summaries+=("benchmark (quick): FAILED")
    total_failed=$((total_failed + 1))
  fi
fi

if [[ $sanitize_build_ok -eq 1 ]]; then
  # The real program under the sanitizers. Leak checking is off here: the
  # system's D-Bus and X libraries that SDL loads keep allocations to the
  # end; every other ASan or UBSan report still stops the program, and the
  # test then fails.
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest "real-window test (Xvfb, ASan+UBSan)" "$sanitize_build" -L e2e
fi

if [[ ${BW_SKIP_WINDOWS:-0} == 1 ]]; then
  summaries+=("Windows build (Wine): left out (BW_SKIP_WINDOWS=1)")
else
  windows_started=$SECONDS
  log=$(mktemp)
  echo "=== Windows build (Wine)"
  BW_JOBS=$jobs "$root/scripts/test-windows.sh" "$windows_build" 2>&1 | tee "$log"
  record_ctest "Windows build (Wine)" "$log" "${PIPESTATUS[0]}"
  rm -f "$log"
  echo "=== Windows build (Wine): $((SECONDS - windows_started)) s"
fi

echo
echo "=== summary ($((SECONDS - started)) s)"
for line in "${summaries[@]}"; do echo "$line"; done
((total_skipped > 0)) && echo "$total_skipped skipped: they cannot run here (as root a write-protected file is still writable, ...)"
echo "$total_passed passed, $total_failed failed"
[[ $total_failed -eq 0 ]]
