#!/usr/bin/env bash
# The real-window test's X server when others are already running: X
# servers hold display :99 and the four above it (the numbers a fixed or
# first-free-from-99 choice would take), and the shortest real-window case
# must still pass on a display its own server picked. The display helper
# must also say plainly when Xvfb cannot start.
#
#   displays-taken.sh PROGRAM XSHOT
set -uo pipefail

program=${1:?program}
xshot=${2:?bw_xshot}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brasswhirl-displays-XXXXXX")
holders=()
cleanup() {
  local pid
  for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${holders[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL (displays): $*" >&2
  exit 1
}

# Hold :99 to :103. One that will not start is held by someone else
# already, which is as good.
: >"$work/auth"
xauth -q -f "$work/auth" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
for number in 99 100 101 102 103; do
  Xvfb ":$number" -screen 0 320x240x8 -nolisten tcp -auth "$work/auth" >/dev/null 2>&1 &
  holders+=($!)
done
for number in 99 100 101 102 103; do
  for ((tries = 0; tries < 100; tries++)); do
    [[ -e /tmp/.X11-unix/X$number ]] && break
    sleep 0.05
  done
  [[ -e /tmp/.X11-unix/X$number ]] || fail "display :$number is neither free nor held after 5 s"
done

. "$here/../../scripts/xvfb.sh"
start_xvfb 640x480x24 || fail "start_xvfb failed beside the held displays"
number=${DISPLAY#:}
((number < 99 || number > 103)) || fail "start_xvfb gave a held display, $DISPLAY"
xdpyinfo >/dev/null 2>&1 || fail "no X server answers on $DISPLAY with the helper's cookie"
XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && fail "the helper's X server lets in a client without its cookie"
stop_xvfb
echo "start_xvfb picked $DISPLAY beside :99 to :103"

bash "$here/run-e2e.sh" "$program" "$xshot" fatal || fail "the real-window case 'fatal' failed beside the held displays"

# An Xvfb that cannot start is named, with its last words.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "Fatal server error: no screens found" >&2\nexit 1\n' >"$work/bin/Xvfb"
chmod +x "$work/bin/Xvfb"
message=$(PATH=$work/bin:$PATH start_xvfb 2>&1) && fail "start_xvfb succeeded with an Xvfb that cannot start"
[[ "$message" == "xvfb: Xvfb did not start: it ended without reporting a display; its output:"*"Fatal server error: no screens found"* ]] ||
  fail "start_xvfb said: $message"
echo "displays passed"
