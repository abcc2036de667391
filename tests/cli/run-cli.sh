#!/usr/bin/env bash
# The program's command line, run as a user runs it: exit statuses, what
# goes to stdout and stderr, and that nothing but the editor itself opens a
# window (no display is offered, so a window would fail with status 1).
#
#   run-cli.sh PROGRAM VERSION SOURCE-DIR
set -uo pipefail

program=$(realpath "${1:?program}")
version=${2:?version}
source=$(realpath "${3:?source folder}")
work=$(mktemp -d "${TMPDIR:-/tmp}/brasswhirl-cli-XXXXXX")
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS STDOUT-FIRST-LINE STDERR-FIRST-LINE -- ARGS... (run in $work/here)
expect() {
  local status=$1 out_first=$2 err_first=$3
  shift 4
  (cd "$work/here" && "$program" "$@") >"$work/out" 2>"$work/err"
  local got=$?
  local out_line err_line
  out_line=$(head -n 1 "$work/out")
  err_line=$(head -n 1 "$work/err")
  [[ $got -eq $status ]] || fail "brasswhirl $*: exit status $got, expected $status (stderr: $(cat "$work/err"))"
  [[ "$out_line" == "$out_first" ]] || fail "brasswhirl $*: stdout begins '$out_line', expected '$out_first'"
  [[ "$err_line" == "$err_first" ]] || fail "brasswhirl $*: stderr begins '$err_line', expected '$err_first'"
}

mkdir -p "$work/here" "$work/demo" "$work/trapped" "$work/empty"
cp "$source/assets/demo/gametext.dat" "$work/demo/"
printf '#010.010.000.1 ALPHA\nAA01**** GATE\n****END\n#CLOSE#\n' >"$work/trapped/gametext.dat"
touch "$work/a-file"

usage="usage: brasswhirl [WORLD-FOLDER]          edit the world in WORLD-FOLDER (default: the current folder)"
expect 0 "$usage" "" -- --help
[[ $(wc -l <"$work/out") -eq 6 ]] || fail "--help printed $(wc -l <"$work/out") lines"
expect 0 "brasswhirl $version" "" -- --version
expect 2 "" "brasswhirl: unknown option '--frobnicate'" -- --frobnicate
[[ "$(sed -n 2p "$work/err")" == "$usage" ]] || fail "an unknown option is not followed by the usage"
expect 2 "" "brasswhirl: one world folder only ('a', then 'b')" -- a b
expect 2 "" "brasswhirl: world folder '$work/missing': No such file or directory" -- "$work/missing"
[[ "$(sed -n 2p "$work/err")" == "$usage" ]] || fail "a missing folder is not followed by the usage"
expect 2 "" "brasswhirl: world folder '$work/a-file': not a folder" -- "$work/a-file"

expect 0 "gametext.dat: no findings" "" -- --check "$work/demo"
cmp -s "$work/demo/gametext.dat" "$source/assets/demo/gametext.dat" || fail "--check changed the demo world"
cp "$work/trapped/gametext.dat" "$work/trapped.before"
expect 1 "gametext.dat:1: line ends in LF only; the editor reads it as a line end and the next rewrite writes CR LF (so do 3 more lines, the last at line 4)" "" -- --check "$work/trapped"
[[ "$(tail -n 1 "$work/out")" == "gametext.dat: 1 finding" ]] || fail "--check ends with '$(tail -n 1 "$work/out")'"
cmp -s "$work/trapped/gametext.dat" "$work/trapped.before" || fail "--check changed gametext.dat"
[[ "$(ls -A "$work/trapped")" == gametext.dat ]] || fail "--check left files: $(ls -A "$work/trapped")"
expect 2 "" "brasswhirl: cannot read $work/empty/gametext.dat: File not found" -- --check "$work/empty"
[[ -z "$(ls -A "$work/empty")" ]] || fail "--check created files: $(ls -A "$work/empty")"
expect 2 "" "brasswhirl: world folder '$work/missing': No such file or directory" -- --check "$work/missing"
# The current folder is the default world.
cp "$work/trapped/gametext.dat" "$work/here/"
expect 1 "gametext.dat:1: line ends in LF only; the editor reads it as a line end and the next rewrite writes CR LF (so do 3 more lines, the last at line 4)" "" -- --check

# A world folder given, no display: the folder is entered, then the window
# cannot open, which is the ordinary failure (1), not a usage error.
(cd "$work/here" && "$program" "$work/demo") >"$work/out" 2>"$work/err"
status=$?
[[ $status -eq 1 ]] || fail "brasswhirl WORLD without a display: exit status $status, expected 1"

# The launcher's way: the author's own world in the data folder, made from
# the demo before the window is tried (here it cannot open: status 1), and
# left as it is on every later start.
made="brasswhirl: made $work/data/brasswhirl/world/gametext.dat from the demo world"
XDG_DATA_HOME=$work/data expect 1 "" "$made" -- --default-world
cmp -s "$work/data/brasswhirl/world/gametext.dat" "$source/assets/demo/gametext.dat" ||
  fail "--default-world did not seed the world with the demo"
printf '#010.010.000.1 ALPHA\r\n#CLOSE#\r\n' >"$work/data/brasswhirl/world/gametext.dat"
XDG_DATA_HOME=$work/data expect 1 "" "x11 not available" -- --default-world
[[ "$(cat "$work/data/brasswhirl/world/gametext.dat")" == $'#010.010.000.1 ALPHA\r\n#CLOSE#\r' ]] ||
  fail "a second --default-world changed the world"
XDG_DATA_HOME=$work/data expect 0 "gametext.dat: no findings" "" -- --check --default-world
# A folder named wins, as "Open with" from a file manager gives it.
XDG_DATA_HOME=$work/other expect 1 "" "x11 not available" -- --default-world "$work/demo"
[[ ! -e "$work/other" ]] || fail "--default-world with a folder made the default world"
HOME= XDG_DATA_HOME= expect 2 "" "brasswhirl: no data folder for the default world (HOME and XDG_DATA_HOME unset)" -- --default-world

((failures == 0)) && echo "command line passed"
exit $((failures > 0))
