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
[[ $(wc -l <"$work/out") -eq 13 ]] || fail "--help printed $(wc -l <"$work/out") lines"
expect 0 "brasswhirl $version" "" -- --version
expect 2 "" "brasswhirl: unknown option '--frobnicate'" -- --frobnicate
[[ "$(sed -n 2p "$work/err")" == "$usage" ]] || fail "an unknown option is not followed by the usage"
expect 2 "" "brasswhirl: one world folder only ('a', then 'b')" -- a b
expect 2 "" "brasswhirl: world folder '$work/missing': No such file or directory" -- "$work/missing"
[[ "$(sed -n 2p "$work/err")" == "$usage" ]] || fail "a missing folder is not followed by the usage"
expect 2 "" "brasswhirl: world folder '$work/a-file': not a folder" -- "$work/a-file"

expect 0 "$work/demo/gametext.dat: no findings" "" -- --check "$work/demo"
cmp -s "$work/demo/gametext.dat" "$source/assets/demo/gametext.dat" || fail "--check changed the demo world"
cp "$work/trapped/gametext.dat" "$work/trapped.before"
expect 1 "$work/trapped/gametext.dat:1: line ends in LF only; the editor reads it as a line end and the next rewrite writes CR LF (so do 3 more lines, the last at line 4)" "" -- --check "$work/trapped"
[[ "$(tail -n 1 "$work/out")" == "$work/trapped/gametext.dat: 1 finding" ]] || fail "--check ends with '$(tail -n 1 "$work/out")'"
# From another folder, the file is named by the path as given.
expect 1 "../trapped/gametext.dat:1: line ends in LF only; the editor reads it as a line end and the next rewrite writes CR LF (so do 3 more lines, the last at line 4)" "" -- --check ../trapped
cmp -s "$work/trapped/gametext.dat" "$work/trapped.before" || fail "--check changed gametext.dat"
[[ "$(ls -A "$work/trapped")" == gametext.dat ]] || fail "--check left files: $(ls -A "$work/trapped")"
expect 2 "" "brasswhirl: cannot read $work/empty/gametext.dat: File not found" -- --check "$work/empty"
[[ -z "$(ls -A "$work/empty")" ]] || fail "--check created files: $(ls -A "$work/empty")"
expect 2 "" "brasswhirl: world folder '$work/missing': No such file or directory" -- --check "$work/missing"
# The check streams: millions of lines under a memory limit that holding
# them would break (an uncaught failure to allocate ended in an abort).
# AddressSanitizer reserves terabytes of address space for its shadow at
# start, so a program built with it cannot start under any such limit: the
# limit is set only for a plain build (the sanitizer build checks the rest).
mkdir -p "$work/lfs"
head -c 30000000 /dev/zero | tr '\0' '\n' >"$work/lfs/gametext.dat"
# (ldd's whole answer is taken first: grep -q leaving early would end ldd
# by SIGPIPE, and the pipeline would count as no match.)
if [[ "$(ldd "$program" 2>/dev/null)" == *libasan* ]]; then limit=unlimited; else limit=400000; fi
(ulimit -v "$limit" && cd "$work/here" && "$program" --check "$work/lfs") >"$work/out" 2>"$work/err"
status=$?
[[ $status -eq 1 && "$(tail -n 1 "$work/out")" == "$work/lfs/gametext.dat: 1 finding" ]] ||
  fail "--check on 30 million LFs under a $limit KB limit: status $status, ends '$(tail -n 1 "$work/out")' (stderr: $(head -c 300 "$work/err"))"
rm -rf "$work/lfs"
# A world file that leads to one the editor writes is named first; one that
# leads out of the folder is said before the count.
mkdir -p "$work/scratchlink" "$work/outside"
cp "$source/assets/demo/gametext.dat" "$work/scratchlink/gamecode.dat"
ln -s gamecode.dat "$work/scratchlink/gametext.dat"
expect 1 "$work/scratchlink/gametext.dat: leads to gamecode.dat, a file the editor writes itself: it writes nothing to this world" "" -- --check "$work/scratchlink"
ln -s "$work/demo/gametext.dat" "$work/outside/gametext.dat"
expect 0 "$work/outside/gametext.dat: leads to $work/demo/gametext.dat, out of the world folder" "" -- --check "$work/outside"
# The current folder is the default world.
cp "$work/trapped/gametext.dat" "$work/here/"
expect 1 "gametext.dat:1: line ends in LF only; the editor reads it as a line end and the next rewrite writes CR LF (so do 3 more lines, the last at line 4)" "" -- --check

# --graph: the picture by its extension, named from where the program started.
expect 0 "demo.svg: 38 modules, 61 links" "" -- --graph demo.svg "$work/demo"
grep -q '<svg' "$work/here/demo.svg" || fail "--graph demo.svg wrote no SVG"
expect 0 "demo.dot: 38 modules, 61 links" "" -- --graph demo.dot "$work/demo"
if command -v dot >/dev/null; then
  dot -Tsvg "$work/here/demo.dot" -o /dev/null 2>"$work/dot-err" || fail "--graph's .dot does not read back: $(cat "$work/dot-err")"
fi
expect 0 "demo.png: 38 modules, 61 links" "" -- --graph demo.png "$work/demo"
[[ $(head -c 8 "$work/here/demo.png" | od -An -tx1 | tr -d ' ') == 89504e470d0a1a0a ]] || fail "--graph demo.png wrote no PNG"
cmp -s "$work/demo/gametext.dat" "$source/assets/demo/gametext.dat" || fail "--graph changed the demo world"
[[ "$(ls -A "$work/demo")" == gametext.dat ]] || fail "--graph left files in the world: $(ls -A "$work/demo")"
printf '#010.010.000.1 ALPHA\r\nAA01**** GATE\r\n(GO):AA09\r\n****END\r\n#CLOSE#\r\n' >"$work/broken.dat"
mkdir -p "$work/broken" && cp "$work/broken.dat" "$work/broken/gametext.dat"
expect 1 "broken.svg: 1 module, 1 link, 1 naming no module (drawn red)" "" -- --graph broken.svg "$work/broken"
expect 1 "$work/broken/gametext.dat:3: (GO) names AA09, which no module has; did you mean AA01?" "" -- --check "$work/broken"
expect 2 "" "brasswhirl: --graph 'links.txt': the name must end in .svg, .png or .dot" -- --graph links.txt "$work/demo"
expect 2 "" "brasswhirl: --graph needs the picture's name (OUT.svg, OUT.png or OUT.dot)" -- --graph
expect 2 "" "brasswhirl: --check or --graph, not both" -- --check --graph x.svg "$work/demo"

# A world folder given, no display: the folder is entered, then the window
# cannot open, which is the ordinary failure (1), not a usage error.
(cd "$work/here" && "$program" "$work/demo") >"$work/out" 2>"$work/err"
status=$?
[[ $status -eq 1 ]] || fail "brasswhirl WORLD without a display: exit status $status, expected 1"

# --merge and --diff: an error writes nothing and says why; a clean merge
# writes over OURS and leaves no backup beside it.
printf '#010.010.000.1 ALPHA\r\nAA01**** GATE\r\nONE\r\nTWO\r\n****END\r\n#CLOSE#\r\n' >"$work/here/base"
sed 's/ONE/1/' "$work/here/base" >"$work/here/ours"
sed 's/TWO/2/' "$work/here/base" >"$work/here/theirs"
cp "$work/here/ours" "$work/here/ours.before"
expect 2 "" "brasswhirl: --merge needs BASE OURS THEIRS [PATH] (and at most three -L NAME)" -- --merge base ours
expect 2 "" "brasswhirl: cannot merge ours: File not found" -- --merge base ours missing
cmp -s "$work/here/ours" "$work/here/ours.before" || fail "a failed --merge changed OURS"
expect 1 "--- base" "" -- --diff base ours
expect 0 "" "" -- --merge base ours theirs
[[ "$(cat "$work/here/ours")" == "$(sed 's/TWO/2/' "$work/here/ours.before")" ]] || fail "--merge did not merge both sides"
[[ ! -e "$work/here/ours.bak" && ! -e "$work/here/ours.tmp" ]] || fail "--merge left a file beside OURS"
expect 2 "" "brasswhirl: cannot compare base and missing: File not found" -- --diff base missing
rm -f "$work/here/base" "$work/here/ours" "$work/here/theirs" "$work/here/ours.before"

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
XDG_DATA_HOME=$work/data expect 0 "$work/data/brasswhirl/world/gametext.dat: no findings" "" -- --check --default-world
# A folder named wins, as "Open with" from a file manager gives it.
XDG_DATA_HOME=$work/other expect 1 "" "x11 not available" -- --default-world "$work/demo"
[[ ! -e "$work/other" ]] || fail "--default-world with a folder made the default world"
HOME= XDG_DATA_HOME= expect 2 "" "brasswhirl: no data folder for the default world (HOME and XDG_DATA_HOME unset)" -- --default-world

# The long fuzz run's count: each worker's figure once, though the main log
# repeats them; a run without workers counts its main log.
mkdir -p "$work/fuzzlogs"
printf 'stat::number_of_executed_units: 100\n' >"$work/fuzzlogs/fuzz-0.log"
printf 'stat::number_of_executed_units: 50\n' >"$work/fuzzlogs/fuzz-1.log"
cat "$work/fuzzlogs"/fuzz-*.log >"$work/fuzzlogs/log"
[[ "$(bash "$source/scripts/fuzz-long.sh" --count-executions "$work/fuzzlogs")" == 150 ]] ||
  fail "fuzz-long.sh counts $(bash "$source/scripts/fuzz-long.sh" --count-executions "$work/fuzzlogs") executions, not 150"
rm "$work/fuzzlogs"/fuzz-*.log
[[ "$(bash "$source/scripts/fuzz-long.sh" --count-executions "$work/fuzzlogs")" == 150 ]] ||
  fail "fuzz-long.sh does not count a main log alone"

((failures == 0)) && echo "command line passed"
exit $((failures > 0))
