#!/usr/bin/env bash
# The Windows build's tests, on this Debian machine:
#
#   scripts/test-windows.sh [BUILD-FOLDER [CTEST-ARGS...]]   (default: build-windows)
#
# Builds the Windows program, its tests, the zip and the installer
# (scripts/build-windows.sh, warnings as errors; the libraries come from the
# cache after the first run), then runs ctest's "windows" tests under Wine in
# a Wine prefix made for this run alone and removed after it. Wine runs with
# its debug output off, without its .NET and HTML engines (nothing here needs
# them; fetching them would need the network), and every Wine call has a
# time limit, so that a hung Wine fails the run instead of holding it. The
# tests that need a window get their own Xvfb (scripts/xvfb.sh).
#
# Prints ctest's summary line; the exit status is ctest's.
#   BW_JOBS   parallel build jobs (default: all processors)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
(($# > 0)) && shift
jobs=${BW_JOBS:-$(nproc 2>/dev/null || echo 2)}

t0=$SECONDS
"$root/scripts/build-windows.sh" "$build" -DBRASSWHIRL_WERROR=ON || {
  echo "test-windows: the Windows build failed" >&2
  exit 1
}
echo "=== Windows build: built in $((SECONDS - t0)) s"

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/brasswhirl-wine-XXXXXX") || exit 1
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" WINEARCH=win64
# Wine's first start writes a whole Windows folder tree into the prefix; it
# happens once here, under a display of its own, so that no test pays for
# it or races it.
# shellcheck source=scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
finish() {
  timeout 60 wineserver -k >/dev/null 2>&1
  timeout 60 wineserver -w >/dev/null 2>&1
  stop_xvfb
  rm -rf "$WINEPREFIX"
}
trap finish EXIT
start_xvfb 1024x768x24 || exit 1
t0=$SECONDS
if ! timeout 600 wineboot -i >/dev/null 2>&1; then
  echo "test-windows: wineboot could not make a Wine prefix in $WINEPREFIX" >&2
  exit 1
fi
timeout 120 wineserver -w >/dev/null 2>&1
echo "=== Wine prefix made in $((SECONDS - t0)) s"
# The tests share this one Wine server, kept up between them, instead of
# each starting its own; a first program starts Wine's services under it
# here, with their output going nowhere, so that they are up before any test.
wineserver -p >/dev/null 2>&1 </dev/null
timeout 120 wine cmd /c exit 0 >/dev/null 2>&1 </dev/null

ctest --test-dir "$build" -L windows --output-on-failure --timeout 1500 -j"$jobs" "$@"
