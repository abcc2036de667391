#!/usr/bin/env bash
# The real-window test: starts the SDL program under its own Xvfb and drives
# it only from outside, as a person would, with xdotool (pointer moves,
# clicks, typed keys), then checks the files it wrote, its exit status and
# screenshot pixels.
#
#   run-e2e.sh PROGRAM XSHOT CASE
#     PROGRAM  the brasswhirl executable
#     XSHOT    the bw_xshot helper (reads the xwd screenshots)
#     CASE     authoring | scrolling | wayfinding | deleting | alongside | undoing | fatal | installed
#
# Positions are given as the editor's MouseX/MouseY. The pointer goes to
# picture column MouseX + 1, row MouseY + 1, mapped through the window's
# geometry: the editor reads raw x as twice the column under the pointer and
# subtracts one after halving it. To hit a box, aim at its middle: a hotspot
# is hit only strictly inside its border.
#
# On failure the screenshots (as PNG), the world folder and the program's
# output stay in the artifact folder named in the message; BW_E2E_KEEP=1
# keeps them after a pass too.
set -uo pipefail

program=$(realpath "${1:?program}")
xshot=$(realpath "${2:?bw_xshot}")
case_name=${3:?case}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Every case runs on an X server of its own, on a display it picks itself.
if [[ -z "${BW_E2E_INSIDE_X:-}" ]]; then
  . "$here/../../scripts/xvfb.sh"
  start_xvfb 1024x768x24 || { echo "FAIL ($case_name): no X server to run on" >&2; exit 1; }
  BW_E2E_INSIDE_X=1 "$0" "$@"
  status=$?
  stop_xvfb
  exit $status
fi

export SDL_AUDIODRIVER=dummy
# BW_E2E_FOLDER_NAMED_AS: what comes before a folder's path when the program
# names it (the Windows program under Wine sees / as drive Z:), and its
# lines may end in CR LF.
# The picture fills the window at 4:3, or at 8:5 with square pixels; the
# window settings of the caller's environment are kept (fullscreen aside:
# the test needs the window's own geometry).
unset BRASSWHIRL_FULLSCREEN
if [[ "${BRASSWHIRL_SQUARE_PIXELS:-}" == 1 ]]; then
  aspect_w=8
  aspect_h=5
else
  aspect_w=4
  aspect_h=3
fi

artifacts=$(mktemp -d "${TMPDIR:-/tmp}/brasswhirl-e2e-$case_name-XXXXXX")
world=$artifacts/world
mkdir -p "$world"
pid=
wid=
win_w=0
win_h=0
shot_number=0
last_shot=

# True while the program runs (an ended child stays a zombie until waited for).
alive() {
  local state
  state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) || return 1
  [[ -n "$state" && "$state" != Z ]]
}

note() { printf '[%6.2fs] %s\n' "$(awk "BEGIN{print $(date +%s.%N) - $t_start}")" "$*"; }
t_start=$(date +%s.%N)

failing=
fail() {
  echo "FAIL ($case_name): $*" >&2
  if [[ -z "$failing" && -n "$pid" ]] && alive; then
    failing=1   # a failing screenshot must not come back here
    [[ -n "$wid" ]] && screenshot "at-failure" >/dev/null 2>&1
    kill "$pid" 2>/dev/null
  fi
  if [[ -s "$artifacts/stderr.txt" ]]; then
    echo "--- program stderr:" >&2
    cat "$artifacts/stderr.txt" >&2
  fi
  echo "--- screenshots, world folder and output kept in $artifacts" >&2
  exit 1
}

# start_program [FOLDER]: started in the world folder with no arguments, or
# with the world FOLDER named on its command line from elsewhere.
start_program() {
  if [[ $# -gt 0 ]]; then
    (cd "$artifacts" && exec "$program" "$1") >"$artifacts/stdout.txt" 2>"$artifacts/stderr.txt" &
  else
    (cd "$world" && exec "$program") >"$artifacts/stdout.txt" 2>"$artifacts/stderr.txt" &
  fi
  pid=$!
  note "started $program $* as pid $pid in ${1:-$world}"
  # SDL's titles are UTF-8, which xdotool's name search misses: find the
  # window by the program's PID.
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    alive || fail "the program ended before its window appeared"
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [[ -n "$wid" ]] && break
    sleep 0.1
  done
  [[ -n "$wid" ]] || fail "no visible window of pid $pid after 10 s"
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$wid") || fail "no geometry for window $wid"
  win_w=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  win_h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  note "window $wid is ${win_w}x${win_h}"
  ((win_w >= 320 && win_h >= 200)) || fail "window ${win_w}x${win_h} is smaller than the picture"
  # Below 2x the smoothed 4:3 step blends neighbouring rows even at a
  # pixel's centre, and no colour could be read exactly.
  if ((win_w < 640)) && [[ "${BRASSWHIRL_NEAREST:-}" != 1 && "${BRASSWHIRL_SQUARE_PIXELS:-}" != 1 ]]; then
    fail "window ${win_w}x${win_h}: colours need 2x or more, or BRASSWHIRL_NEAREST=1"
  fi
}

# Window position of picture column $1, row $2: the middle one of the window
# pixels that show it (at small scales a picture row may own only one).
window_point() {
  awk -v c="$1" -v r="$2" -v W="$win_w" -v H="$win_h" -v aw="$aspect_w" -v ah="$aspect_h" '
    function ceil(v) { return (v == int(v)) ? v : int(v) + 1 }
    function middle(i, from, size, n,   a, b) {
      a = ceil(from + i * size / n); b = ceil(from + (i + 1) * size / n) - 1
      if (b < a) b = a
      return int((a + b) / 2)
    }
    BEGIN {
      w = W; h = W * ah / aw
      if (h > H) { h = H; w = H * aw / ah }
      printf "%d %d\n", middle(c, (W - w) / 2, w, 320), middle(r, (H - h) / 2, h, 200)
    }'
}

point_at() {  # MouseX MouseY
  local x y
  read -r x y < <(window_point $(($1 + 1)) $(($2 + 1)))
  xdotool mousemove --window "$wid" "$x" "$y"
}

click() {  # MouseX MouseY what
  note "click ($1, $2) ${3:-}"
  point_at "$1" "$2"
  sleep 0.15
  # The editor reads the button state once a frame (about 70 a second):
  # hold the button for several frames so no poll can miss the press.
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.15
}

type_text() {
  note "type '$1'"
  xdotool type --delay 60 -- "$1"
  sleep 0.15
}

press() {
  note "key $1"
  xdotool key "$1"
  sleep 0.15
}

# Saves the window as xwd and PNG; prints the xwd path.
screenshot() {
  shot_number=$((shot_number + 1))
  local base
  base=$(printf '%s/shot-%02d-%s' "$artifacts" "$shot_number" "$1")
  xwd -silent -id "$wid" -out "$base.xwd" || fail "xwd could not read window $wid"
  "$xshot" "$base.xwd" --aspect "$aspect_w:$aspect_h" --png "$base.png" || fail "bw_xshot could not read $base.xwd"
  # Only the newest dump is queried; the PNGs are what a person looks at.
  [[ -n "$last_shot" ]] && rm -f "$last_shot"
  last_shot=$base.xwd
  echo "$base.xwd"
}

# Queries the last screenshot.
count_colour() { "$xshot" "$last_shot" --aspect "$aspect_w:$aspect_h" "count:$1"; }

# Colours of the VGA default palette as its DAC holds them (6 bits a
# channel; bw_xshot answers in these units, so (252,252,84) and (255,255,85)
# both read as colour 14).
black="0 0 0"            # 0
green="0 42 0"           # 2
light_green="21 63 21"   # 10
yellow="63 63 21"        # 14
white="63 63 63"         # 15
blue="0 0 42"             # 1
dark_green="0 28 0"      # 120
dark_red="42 0 0"        # 4

# wait_for WHAT "C R COLOUR" ...: waits (up to 8 s) until every listed
# picture pixel shows its colour.
wait_for() {
  local what=$1 deadline=$((SECONDS + 8)) condition c r want got ok
  shift
  while :; do
    alive || fail "the program ended while waiting for: $what"
    screenshot "${what// /-}" >/dev/null
    local queries=() answers=() i
    for condition in "$@"; do
      read -r c r want <<<"$condition"
      queries+=("pixel:$c,$r")
    done
    mapfile -t answers < <("$xshot" "$last_shot" --aspect "$aspect_w:$aspect_h" "${queries[@]}")
    local conditions=("$@")
    ok=1
    for ((i = 0; i < ${#conditions[@]}; i++)); do
      read -r c r want <<<"${conditions[i]}"
      got=${answers[i]:-}
      if [[ "$got" != "$want" ]]; then ok=0; break; fi
    done
    if ((ok)); then note "seen: $what"; return 0; fi
    ((SECONDS < deadline)) || fail "waiting for $what: pixel ($c, $r) is ($got), expected ($want); see ${last_shot%.xwd}.png"
    sleep 0.2
  done
}

# wait_for_count WHAT RECT COLOUR OP N: waits until the number of pixels of
# COLOUR in RECT (x0,y0,x1,y1) satisfies OP N (gt, eq).
wait_for_count() {
  local what=$1 rect=$2 colour=$3 op=$4 n=$5 deadline=$((SECONDS + 8)) got
  while :; do
    alive || fail "the program ended while waiting for: $what"
    screenshot "${what// /-}" >/dev/null
    got=$(count_colour "$rect,${colour// /,}")
    if { [[ $op == gt ]] && ((got > n)); } || { [[ $op == eq ]] && ((got == n)); }; then
      note "seen: $what"
      return 0
    fi
    ((SECONDS < deadline)) || fail "waiting for $what: $got pixels of ($colour) in $rect, expected $op $n; see ${last_shot%.xwd}.png"
    sleep 0.2
  done
}

# wait_until WHAT PREDICATE...: waits (up to 8 s) until the command
# succeeds on a fresh screenshot; a failing predicate says why in $why.
why=
wait_until() {
  local what=$1 deadline=$((SECONDS + 8))
  shift
  while :; do
    alive || fail "the program ended while waiting for: $what"
    screenshot "${what// /-}" >/dev/null
    if "$@"; then
      note "seen: $what"
      return 0
    fi
    ((SECONDS < deadline)) || fail "waiting for $what: $why; see ${last_shot%.xwd}.png"
    sleep 0.2
  done
}

# True when the rectangle x0,y0,x1,y1 holds only black and white pixels,
# and some white ones (text in opaque cells).
only_text_cells() {
  local rect=$1 blacks whites total x0 y0 x1 y1
  read -r x0 y0 x1 y1 <<<"${rect//,/ }"
  total=$(((x1 - x0 + 1) * (y1 - y0 + 1)))
  blacks=$(count_colour "$rect,${black// /,}")
  whites=$(count_colour "$rect,${white// /,}")
  why="$rect holds $whites white, $blacks black and $((total - blacks - whites)) other pixels"
  ((whites > 0 && blacks + whites == total))
}

readout_shown() { only_text_cells 0,0,95,7 && only_text_cells 0,8,55,15; }
readout_gone() {
  ! only_text_cells 0,0,95,7 || { why="the readout is still there"; false; }
}

# Waits (up to 10 s) for the program to end; sets exit_status.
exit_status=
wait_exit() {
  (sleep 10 && kill -9 "$pid" 2>/dev/null) &
  local dog=$!
  wait "$pid"
  exit_status=$?
  kill "$dog" 2>/dev/null
  wait "$dog" 2>/dev/null
  [[ $exit_status -eq 137 ]] && exit_status="still running after 10 s (killed)"
  pid=
}

# Compares a file byte for byte and shows the difference line by line.
same_bytes() {  # actual expected what
  if ! cmp -s "$1" "$2"; then
    echo "--- $3 differs (expected, then actual; ^M is the carriage return):" >&2
    diff <(cat -A "$2") <(cat -A "$1") >&2
    fail "$3 is not as expected"
  fi
}

# The screens, told apart by a few pixels (centres of uniform areas).
on_directory=("290 9 $light_green" "200 24 $yellow" "100 40 $black")
on_module_list=("290 9 $green" "200 24 $yellow")
on_map_screen=("100 40 $white" "100 164 $white")
# (The editor is told by its EDIT button: the SAVE button turns yellow while
# line edits are unsaved.)
on_editor=("258 9 $light_green" "18 173 $dark_green" "200 187 $black")
save_clean=("290 9 $light_green")
save_marked=("290 9 $yellow")
on_strip=("200 187 $light_green")
row_y() { echo $((8 * $1 + 17 + 4)); }         # MouseY of the middle of row r
row_bg() { echo "250 $((8 * $1 + 24))"; }      # an inner pixel of row r below its text

case_authoring() {
  cp "$here/authoring/gametext.dat" "$world/gametext.dat"
  # The author's own player, named by BRASSWHIRL_PLAYER and kept outside the
  # world folder; a program in the world folder is never run directly.
  mkdir -p "$artifacts/player"
  printf '#!/bin/sh\necho "ran with $# arguments in $(pwd)" > player-ran.txt\nsleep 1\n' >"$artifacts/player/play"
  chmod +x "$artifacts/player/play"
  export BRASSWHIRL_PLAYER="$artifacts/player/play"
  start_program
  wait_for "directory" "${on_directory[@]}"
  # The palette: heading box colour 14, ADD NEW SERVER box colour 2, black.
  wait_for "directory colours" "200 24 $yellow" "90 187 $green" "150 150 $black" "270 9 $light_green"

  # "X" prints the debug readout in the 8 x 8 text grid: opaque white-on-black
  # cells over the window's title bar, "MOUSE CORDS " (12 cells) and the
  # pointer on row 1, "ACTION " (7 cells) and the empty action on row 2.
  point_at 160 100
  sleep 0.2   # the editor reads the pointer before the key: let it see the move
  press X
  wait_until "debug readout" readout_shown

  # "preview" runs the author's player in the world folder, without
  # arguments, waits for it and comes back to the directory. An
  # ironveil.exe planted in the world folder is not what runs.
  printf '#!/bin/sh\necho planted > planted-ran.txt\n' >"$world/ironveil.exe"
  chmod +x "$world/ironveil.exe"
  click 269 6 "preview"
  local tries
  for ((tries = 0; tries < 50; tries++)); do
    [[ -s "$world/player-ran.txt" ]] && break
    sleep 0.1
  done
  [[ "$(cat "$world/player-ran.txt" 2>/dev/null)" == "ran with 0 arguments in $world" ]] ||
    fail "preview: the player left '$(cat "$world/player-ran.txt" 2>/dev/null)'"
  # Back from the player, the outer loop draws the directory afresh, which
  # also wipes the readout.
  wait_until "directory redrawn after preview" readout_gone
  wait_for "directory after preview" "${on_directory[@]}"
  [[ ! -e "$world/planted-ran.txt" ]] || fail "preview ran the ironveil.exe planted in the world folder"
  rm "$world/ironveil.exe" "$world/player-ran.txt"

  # A map column that a server already uses is refused and nothing changes.
  click 56 184 "ADD NEW SERVER"
  wait_for "new-server map" "${on_map_screen[@]}"
  click 61 80 "MAP at map x 050, taken"
  wait_for_count "SERVER prompt" "19,30,60,37" "$light_green" gt 0
  type_text "Dup"

  # F12 inside the text field: the picture goes into the world folder as
  # brasswhirl-0001.png, equal to this test's own screenshot of the window;
  # nothing is typed, no other file changes, one stderr line names it.
  sleep 0.3   # let the editor draw the last typed letter
  press F12
  local tries_png
  for ((tries_png = 0; tries_png < 50; tries_png++)); do
    grep -q 'brasswhirl-0001.png' "$artifacts/stderr.txt" 2>/dev/null && break
    sleep 0.1
  done
  [[ -s "$world/brasswhirl-0001.png" ]] || fail "F12 saved no $world/brasswhirl-0001.png"
  tr -d '\r' <"$artifacts/stderr.txt" |
    grep -qx "brasswhirl: screenshot saved as ${BW_E2E_FOLDER_NAMED_AS:-}$world/brasswhirl-0001.png" ||
    fail "stderr does not name the screenshot: $(cat "$artifacts/stderr.txt")"
  screenshot "after-F12" >/dev/null
  local differ
  differ=$("$xshot" "$last_shot" --aspect "$aspect_w:$aspect_h" "differ:$world/brasswhirl-0001.png") ||
    fail "bw_xshot could not compare with the saved screenshot"
  ((differ == 0)) || fail "the saved screenshot differs from the window in $differ pixels; see ${last_shot%.xwd}.png"
  [[ "$(ls -A "$world")" == $'brasswhirl-0001.png\ngametext.dat' ]] || fail "after F12 the world folder holds: $(ls -A "$world")"
  same_bytes "$world/gametext.dat" "$here/authoring/gametext.dat" "gametext.dat after F12"
  cp "$world/brasswhirl-0001.png" "$artifacts/F12.png"
  rm "$world/brasswhirl-0001.png"
  note "F12 saved the window's picture"

  press Return
  wait_for_count "map again" "19,30,60,37" "$light_green" eq 0
  same_bytes "$world/gametext.dat" "$here/authoring/gametext.dat" "gametext.dat after a refused location"
  [[ -e "$world/company.dat" ]] && fail "company.dat written for a refused location"

  # A new server at pointer (120, 80): map point (109, 55).
  wait_for "new-server map" "${on_map_screen[@]}"
  click 120 80 "MAP at map x 109"
  wait_for_count "SERVER prompt" "19,30,60,37" "$light_green" gt 0
  type_text "Northbank"
  local created_at
  created_at=$(date +%s)
  press Return
  wait_for "directory with three servers" "${on_directory[@]}" "18 $(row_y 3) $dark_green"

  local line suffix
  line=$(grep -a '^#109\.055\.000\.' "$world/gametext.dat" | tr -d '\r')
  [[ "$line" =~ ^#109\.055\.000\.(0|[1-9][0-9]{0,2})\ NORTHBANK$ ]] || fail "new directory line is '$line'"
  suffix=${BASH_REMATCH[1]}
  ((suffix <= 898)) || fail "address suffix $suffix is above 898"
  note "address suffix $suffix"
  sed "s/@SUFFIX@/$suffix/" "$here/authoring/expected-after-create.dat" >"$artifacts/expected-after-create.dat"
  same_bytes "$world/gametext.dat" "$artifacts/expected-after-create.dat" "gametext.dat after server creation"

  local stamp
  stamp=$(head -n 1 "$world/company.dat" | tr -d '\r')
  [[ "$stamp" =~ ^\*created\ on:\ ([0-9]{2})-([0-9]{2})-([0-9]{4})\ ([0-9]{2}:[0-9]{2}:[0-9]{2}):\ w/\ brasswhirl\ v1$ ]] ||
    fail "company.dat header is '$stamp'"
  local written
  written=$(date -d "${BASH_REMATCH[3]}-${BASH_REMATCH[1]}-${BASH_REMATCH[2]} ${BASH_REMATCH[4]}" +%s) ||
    fail "company.dat time stamp '$stamp' is no date"
  ((written - created_at <= 120 && created_at - written <= 120)) ||
    fail "company.dat time stamp is $((written - created_at)) s off the local time of the creation"
  sed -e "s/@SUFFIX@/$suffix/" -e "s/@STAMP@/${BASH_REMATCH[1]}-${BASH_REMATCH[2]}-${BASH_REMATCH[3]} ${BASH_REMATCH[4]}/" \
    "$here/authoring/expected-company.dat" >"$artifacts/expected-company.dat"
  same_bytes "$world/company.dat" "$artifacts/expected-company.dat" "company.dat"

  # Open the new server and give it a module.
  click 158 "$(row_y 3)" "row 3, NORTHBANK"
  wait_for "module list" "${on_module_list[@]}"
  click 66 184 "ADD NEW SUB MODULE"
  wait_for "LABLE prompt" "140 187 $green"
  type_text "nb01"
  press Return
  wait_for "DESC prompt" "200 187 $green"
  type_text "gate"
  press Return
  wait_for "module list with the module" "${on_module_list[@]}" "18 $(row_y 1) $dark_green"

  # Open it: an empty body, the end marker on row 1.
  click 158 "$(row_y 1)" "module row 1"
  wait_for "module editor" "${on_editor[@]}" "$(row_bg 1) $dark_green"

  # Two blank lines above the end marker.
  local i
  for i in 1 2; do
    click 158 "$(row_y 1)" "select row 1"
    wait_for "tool strip" "${on_strip[@]}"
    click 61 193 "INSERT BLANK LINE"
    wait_for "editor, end marker on row $((i + 1))" "${on_editor[@]}" "$(row_bg $((i + 1))) $dark_green"
  done

  # Row 1 from the template catalogue: ">" once shows "(GO):goto".
  click 158 "$(row_y 1)" "select row 1"
  wait_for "tool strip" "${on_strip[@]}"
  click 301 184 ">"
  sleep 0.3
  click 157 184 "the template on the palette bar"
  wait_for "template field" "200 187 $black"
  press Return
  wait_for "editor, row 1 a command" "${on_editor[@]}" "$(row_bg 1) $dark_green" "$(row_bg 3) $dark_green"

  # Row 2 typed by hand.
  click 158 "$(row_y 2)" "select row 2"
  wait_for "tool strip" "${on_strip[@]}"
  click 22 193 "MANUAL LINE EDIT"
  wait_for "line field" "200 187 $black"
  type_text "hello world"
  press Return
  wait_for_count "editor, row 2 text" "21,33,100,39" "$white" gt 0

  # COPY row 2, insert a blank line at row 1 and PASTE into it.
  click 158 "$(row_y 2)" "select row 2"
  wait_for "tool strip" "${on_strip[@]}"
  click 99 193 "COPY"
  wait_for "editor" "${on_editor[@]}"
  click 158 "$(row_y 1)" "select row 1"
  wait_for "tool strip" "${on_strip[@]}"
  click 61 193 "INSERT BLANK LINE"
  wait_for "editor, end marker on row 4" "${on_editor[@]}" "$(row_bg 4) $dark_green" "$(row_bg 2) $dark_green"
  click 158 "$(row_y 1)" "select row 1"
  wait_for "tool strip" "${on_strip[@]}"
  click 122 193 "PASTE"
  wait_for_count "editor, row 1 pasted" "21,25,100,31" "$white" gt 0

  # ERASE row 3 (the copied line).
  click 158 "$(row_y 3)" "select row 3"
  wait_for "tool strip" "${on_strip[@]}"
  click 42 193 "ERASE LINE"
  wait_for_count "editor, row 3 empty" "21,41,290,47" "$white" eq 0

  # The edits are not saved yet: SAVE is marked, and leaving through the
  # server bar only warns ("unsaved changes: SAVE, or click again to leave",
  # whose text reaches further right than any other message here).
  wait_for "SAVE marked" "${on_editor[@]}" "${save_marked[@]}"
  cp "$world/gametext.dat" "$artifacts/before-save.dat"
  click 140 21 "server bar, edits unsaved"
  wait_for_count "unsaved-changes warning" "232,181,250,187" "$white" gt 0
  wait_for "still the module editor" "${save_marked[@]}" "258 9 $light_green" "18 173 $dark_green"
  same_bytes "$world/gametext.dat" "$artifacts/before-save.dat" "gametext.dat after the warning"

  # SAVE under a file-size limit below the new file's size: the write fails
  # (the program ignores SIGXFSZ, so it is EFBIG, not death), the message bar
  # says so, the file stays whole and the edits stay in memory.
  # Only the soft limit changes, so that it can be put back unprivileged.
  # Where there are no file-size limits (Windows), BW_E2E_HOLDER names a
  # program that holds the world file open as another program would
  # (HOLDER FILE HELD RELEASE), which refuses the replace the same way.
  local fsize_was holder=
  if [[ -n "${BW_E2E_HOLDER:-}" ]]; then
    "$BW_E2E_HOLDER" "$world/gametext.dat" "$artifacts/held" "$artifacts/release" >"$artifacts/holder.txt" 2>&1 &
    holder=$!
    local tries_hold
    for ((tries_hold = 0; tries_hold < 200; tries_hold++)); do
      [[ -e "$artifacts/held" ]] && break
      sleep 0.1
    done
    [[ -e "$artifacts/held" ]] || fail "the holder did not open gametext.dat: $(cat "$artifacts/holder.txt")"
    click 282 6 "SAVE, with gametext.dat held open by another program"
  else
    fsize_was=$(prlimit --pid "$pid" --fsize --noheadings --raw -o SOFT) || fail "prlimit could not read the file-size limit"
    prlimit --pid "$pid" --fsize=100: || fail "prlimit could not limit the program's file size"
    click 282 6 "SAVE, under a file-size limit"
  fi
  wait_for_count "the failed SAVE's message" "21,181,200,187" "$white" gt 0
  # ("Permission denied: gametext.dat - nothing written" reaches as far
  # right as the warning did.)
  [[ -n "$holder" ]] || wait_for_count "the warning gone" "232,181,250,187" "$white" eq 0
  wait_for "editor, edits still unsaved" "${save_marked[@]}" "258 9 $light_green" "18 173 $dark_green"
  alive || fail "the program ended on a failed write"
  screenshot "failed-save" >/dev/null
  same_bytes "$world/gametext.dat" "$artifacts/before-save.dat" "gametext.dat after the failed SAVE"

  # With the limit gone (the file let go), the same SAVE goes through.
  if [[ -n "$holder" ]]; then
    touch "$artifacts/release"
    wait "$holder" || fail "the holder failed: $(cat "$artifacts/holder.txt")"
  else
    prlimit --pid "$pid" --fsize="$fsize_was:" || fail "prlimit could not lift the file-size limit"
  fi
  click 282 6 "SAVE"
  wait_for "editor after SAVE" "${on_editor[@]}" "${save_clean[@]}"
  wait_for_count "changes has been saved" "21,181,120,187" "$white" gt 0
  sleep 0.3
  sed "s/@SUFFIX@/$suffix/" "$here/authoring/expected-after-save.dat" >"$artifacts/expected-after-save.dat"
  same_bytes "$world/gametext.dat" "$artifacts/expected-after-save.dat" "gametext.dat after SAVE"

  # Back through the server bar, open the module again: it loads as saved.
  click 140 21 "server bar"
  wait_for "module list" "${on_module_list[@]}"
  click 158 "$(row_y 1)" "module row 1"
  wait_for "module editor, saved lines" "${on_editor[@]}" "$(row_bg 1) $black" "$(row_bg 2) $dark_green" \
    "$(row_bg 4) $dark_green"

  # A new header: label and description.
  click 258 6 "EDIT"
  wait_for "LABLE prompt" "140 187 $green"
  type_text "nb02"
  press Return
  wait_for "DESC prompt" "200 187 $green"
  type_text "north gate"
  press Return
  wait_for "module list" "${on_module_list[@]}" "18 $(row_y 1) $dark_green"

  click 158 21 "BACK"
  wait_for "directory" "${on_directory[@]}"
  click 309 6 "QUIT"
  wait_exit
  [[ "$exit_status" == 0 ]] || fail "exit status after QUIT is $exit_status, expected 0"

  sed "s/@SUFFIX@/$suffix/" "$here/authoring/expected-gametext.dat" >"$artifacts/expected-gametext.dat"
  same_bytes "$world/gametext.dat" "$artifacts/expected-gametext.dat" "gametext.dat at the end"
  same_bytes "$world/company.dat" "$artifacts/expected-company.dat" "company.dat at the end"
}

case_deleting() {
  # A world in the form every rewrite leaves, so that a deletion must leave
  # every byte it does not delete as it was.
  cp "$here/deleting/gametext.dat" "$world/gametext.dat"
  printf '*created on: 01-01-2026 00:00:00: w/ brasswhirl v1\r\nOLD LIST\r\n' >"$world/company.dat"
  cp "$world/company.dat" "$artifacts/old-company.dat"
  start_program
  wait_for "directory" "${on_directory[@]}"
  click 158 "$(row_y 1)" "row 1, FIRST RELAY"
  wait_for "module list" "${on_module_list[@]}" "18 $(row_y 3) $dark_green"

  # DEL asks which; a click on a module asks again, marking its row; a
  # click anywhere else then gives up with nothing written.
  click 237 6 "DEL"
  wait_for_count "the question in the bar" "21,181,200,187" "$white" gt 0
  click 158 "$(row_y 1)" "module row 1"
  wait_for "row 1 marked" "$(row_bg 1) $dark_red"
  click 150 120 "empty space: give up"
  wait_for "module list again" "${on_module_list[@]}" "$(row_bg 1) $black" "90 187 $green"
  same_bytes "$world/gametext.dat" "$here/deleting/gametext.dat" "gametext.dat after giving up"
  [[ -e "$world/gametext.dat.bak" ]] && fail "giving up made a backup"

  # DEL, the middle module, DEL: it goes, with its body.
  click 237 6 "DEL"
  wait_for_count "the question in the bar" "21,181,200,187" "$white" gt 0
  click 158 "$(row_y 2)" "module row 2, AB13"
  wait_for "row 2 marked" "$(row_bg 2) $dark_red"
  click 237 6 "DEL, confirmed"
  wait_for_count "AB13 has been deleted" "21,190,100,196" "$white" gt 0
  wait_for "module list of two" "${on_module_list[@]}" "$(row_bg 2) $black" "18 $(row_y 2) $dark_green"
  same_bytes "$world/gametext.dat" "$here/deleting/expected-after-module.dat" "gametext.dat after deleting AB13"
  same_bytes "$world/company.dat" "$artifacts/old-company.dat" "company.dat after a module's deletion"

  # The second server, from its module list's bar: the directory comes
  # back without it and company.dat lists the two left.
  click 140 21 "server bar"
  wait_for "directory" "${on_directory[@]}"
  click 158 "$(row_y 2)" "row 2, DEEP VAULT"
  wait_for "module list" "${on_module_list[@]}"
  click 237 6 "DEL"
  wait_for_count "the question in the bar" "21,181,200,187" "$white" gt 0
  click 12 21 "the back arrow: the server"
  wait_for "server bar marked" "200 24 $dark_red"
  click 237 6 "DEL, confirmed"
  wait_for "directory of two" "${on_directory[@]}" "18 $(row_y 2) $dark_green" "18 $(row_y 3) $black"
  same_bytes "$world/gametext.dat" "$here/deleting/expected-after-server.dat" "gametext.dat after deleting DEEP VAULT"
  [[ "$(tail -n +2 "$world/company.dat")" == $'050.040.000.12 FIRST RELAY\r\n160.030.000.9 LAST POST\r' ]] ||
    fail "company.dat after the server's deletion: $(cat -A "$world/company.dat")"

  # QUIT clicked during the wait after a server is created ends the
  # program: the wait does not swallow the click.
  click 56 184 "ADD NEW SERVER"
  wait_for "new-server map" "${on_map_screen[@]}"
  click 120 80 "MAP at map x 109"
  wait_for_count "SERVER prompt" "19,30,60,37" "$light_green" gt 0
  type_text "Northbank"
  press Return
  click 309 6 "QUIT, during the wait"
  wait_exit
  [[ "$exit_status" == 0 ]] || fail "exit status after QUIT during the wait is $exit_status, expected 0"
  grep -aq '^#109\.055\.000\.[0-9]* NORTHBANK' "$world/gametext.dat" || fail "the server was not created"
}

# Undo, redo and find from the keyboard, on the deleting case's world: a
# deletion taken back and done again, an ERASE LINE taken back, a line found
# across the world and opened.
wait_same_bytes() {  # actual expected what: waits (up to 8 s) for the file to match
  local deadline=$((SECONDS + 8))
  until cmp -s "$1" "$2"; do
    ((SECONDS < deadline)) || same_bytes "$1" "$2" "$3"
    sleep 0.1
  done
}

case_undoing() {
  cp "$here/deleting/gametext.dat" "$world/gametext.dat"
  start_program
  wait_for "directory" "${on_directory[@]}"
  click 158 "$(row_y 1)" "row 1, FIRST RELAY"
  wait_for "module list" "${on_module_list[@]}" "18 $(row_y 3) $dark_green"

  click 237 6 "DEL"
  wait_for_count "the question in the bar" "21,181,200,187" "$white" gt 0
  click 158 "$(row_y 2)" "module row 2, AB13"
  wait_for "row 2 marked" "$(row_bg 2) $dark_red"
  click 237 6 "DEL, confirmed"
  wait_same_bytes "$world/gametext.dat" "$here/deleting/expected-after-module.dat" "gametext.dat after deleting AB13"
  press ctrl+z
  wait_same_bytes "$world/gametext.dat" "$here/deleting/gametext.dat" "gametext.dat after Ctrl+Z"
  wait_for "module list of three again" "${on_module_list[@]}" "18 $(row_y 3) $dark_green"
  press ctrl+y
  wait_same_bytes "$world/gametext.dat" "$here/deleting/expected-after-module.dat" "gametext.dat after Ctrl+Y"
  press ctrl+z
  wait_same_bytes "$world/gametext.dat" "$here/deleting/gametext.dat" "gametext.dat after Ctrl+Z again"

  # ERASE LINE on the first module's first line, then Ctrl+Z: the line is
  # back and the SAVE button no longer marks unsaved changes.
  click 158 "$(row_y 1)" "module row 1, AB12"
  wait_for "editor" "${on_editor[@]}" "${save_clean[@]}"
  click 158 "$(row_y 1)" "select row 1"
  wait_for "tool strip" "${on_strip[@]}"
  click 39 193 "ERASE LINE"
  wait_for "line erased, unsaved" "${on_editor[@]}" "${save_marked[@]}"
  press ctrl+z
  wait_for "ERASE LINE undone" "${on_editor[@]}" "${save_clean[@]}"

  # Ctrl+F, a line of another server, Enter: the results; the first result
  # opens its module with the line selected (the tool strip).
  press ctrl+f
  wait_for_count "FIND: prompt" "21,181,45,187" "$light_green" gt 0
  type_text "(go):ab12"
  press Return
  wait_for "results" "200 24 $yellow" "290 9 $green"
  screenshot results >/dev/null
  click 158 "$(row_y 2)" "result 2, DEEP VAULT's line"
  wait_for "the found line selected" "${on_strip[@]}"
  screenshot found >/dev/null
  click 184 193 "CANCLE"
  wait_for "editor" "${on_editor[@]}"
  click 140 21 "server bar: back to the results"
  wait_for "results" "200 24 $yellow" "290 9 $green"
  click 140 21 "heading: back to the editor"
  wait_for "editor" "${on_editor[@]}"
  click 309 6 "QUIT"
  wait_exit
  [[ "$exit_status" == 0 ]] || fail "exit status $exit_status, expected 0"
  same_bytes "$world/gametext.dat" "$here/deleting/gametext.dat" "gametext.dat at the end"
}

case_fatal() {
  # No gametext.dat: the art comes from beside the program, the directory
  # cannot be read.
  start_program
  wait_for_count "error text on row 1" "0,0,111,7" "$white" gt 0
  sleep 0.3
  screenshot "fatal" >/dev/null
  # The message, an optional line naming the file, then the prompt; the same
  # lines go to stderr.
  mapfile -t lines < <(tr -d '\r' <"$artifacts/stderr.txt")
  [[ "${lines[0]:-}" == "File not found" ]] || fail "stderr line 1 is '${lines[0]:-}', expected 'File not found'"
  local last=$((${#lines[@]} - 1))
  [[ "${lines[$last]}" == "Hit any key to return to system" ]] ||
    fail "stderr ends with '${lines[$last]}', expected 'Hit any key to return to system'"
  ((last <= 2)) || fail "stderr has ${#lines[@]} lines: ${lines[*]}"
  [[ $last -eq 1 || "${lines[1]}" == gametext.dat ]] || fail "the second line names '${lines[1]}', not gametext.dat"
  # On screen: each line in its row of the 8 x 8 grid, white on black, its
  # cells from column 1 on and nothing to their right; nothing below.
  local i top width inside outside white_total=0
  for ((i = 0; i <= last; i++)); do
    top=$((8 * i))
    width=$((8 * ${#lines[$i]}))
    inside=$(count_colour "0,$top,$((width - 1)),$((top + 7)),${white// /,}")
    outside=$(count_colour "$width,$top,319,$((top + 7)),${white// /,}")
    ((inside > 2 * ${#lines[$i]})) || fail "grid row $((i + 1)) ('${lines[$i]}') shows only $inside white pixels; see ${last_shot%.xwd}.png"
    ((outside == 0)) || fail "grid row $((i + 1)) has $outside white pixels right of '${lines[$i]}'; see ${last_shot%.xwd}.png"
    white_total=$((white_total + inside))
  done
  local below black_count
  below=$(count_colour "0,$((8 * last + 8)),319,199,${white// /,}")
  ((below == 0)) || fail "$below white pixels below the message; see ${last_shot%.xwd}.png"
  black_count=$(count_colour "0,0,319,199,${black// /,}")
  ((black_count + white_total == 64000)) || fail "the screen is not black apart from the message; see ${last_shot%.xwd}.png"

  point_at 160 100
  press space
  wait_exit
  [[ "$exit_status" == 1 ]] || fail "exit status after the key is $exit_status, expected 1"
  local left
  left=$(ls -A "$world")
  [[ -z "$left" ]] || fail "the failed start left files behind: $left"
}

# A module of 40 lines, every fifth a command line (a dark green row, the
# others text on black), so the rows' colours show where the window stands:
# with line f in row 1, row r is dark green when f + r - 1 is a multiple of
# five or the end marker (line 41).
case_scrolling() {
  cp "$here/scrolling/gametext.dat" "$world/gametext.dat"
  start_program
  wait_for "directory" "${on_directory[@]}"
  click 158 "$(row_y 1)" "the server"
  wait_for "module list" "${on_module_list[@]}"
  click 158 "$(row_y 1)" "module LONG"
  wait_for "LONG at the top" "${on_editor[@]}" "$(row_bg 4) $black" "$(row_bg 5) $dark_green" "$(row_bg 10) $dark_green"

  point_at 150 100
  sleep 0.2
  note "wheel down one notch"
  xdotool click 5
  wait_for "three rows down: line 4 in row 1" "$(row_bg 1) $black" "$(row_bg 2) $dark_green" "$(row_bg 7) $dark_green"
  press Next
  wait_for "a page down: line 22 in row 1" "$(row_bg 3) $black" "$(row_bg 4) $dark_green" "$(row_bg 19) $dark_green"
  press Next
  wait_for "the end marker in the last row" "$(row_bg 3) $dark_green" "$(row_bg 17) $black" \
    "$(row_bg 18) $dark_green" "$(row_bg 19) $dark_green"
  press Prior
  wait_for "a page up: line 5 in row 1" "$(row_bg 1) $dark_green" "$(row_bg 2) $black"
  press Next
  press Next
  wait_for "at the end again" "$(row_bg 17) $black" "$(row_bg 18) $dark_green" "$(row_bg 19) $dark_green"
  wait_for "nothing changed yet" "${save_clean[@]}"

  # A line typed into the end row of the long module goes after line 40.
  click 158 "$(row_y 19)" "select the end row"
  wait_for "tool strip" "${on_strip[@]}"
  click 22 193 "MANUAL LINE EDIT"
  wait_for "line field" "200 187 $black"
  local i
  for i in 1 2 3 4 5 6 7; do xdotool key BackSpace; sleep 0.05; done
  type_text "tail line"
  press Return
  # The window follows the end marker by one row: the line in row 18.
  wait_for "the typed line, then the end marker" "${on_editor[@]}" "$(row_bg 17) $dark_green" \
    "$(row_bg 18) $black" "$(row_bg 19) $dark_green" "${save_marked[@]}"
  click 282 6 "SAVE"
  wait_for "saved" "${on_editor[@]}" "${save_clean[@]}"

  # A line typed three rows below the end row of a short module.
  click 140 21 "server bar"
  wait_for "module list" "${on_module_list[@]}"
  click 158 "$(row_y 2)" "module SHRT"
  wait_for "SHRT" "${on_editor[@]}" "$(row_bg 2) $black" "$(row_bg 3) $dark_green"
  click 158 "$(row_y 6)" "select row 6, below the end row"
  wait_for "tool strip" "${on_strip[@]}"
  wait_for_count "the selected row outlined" "18,$((8 * 6 + 17)),298,$((8 * 6 + 17))" "$white" eq 281
  click 22 193 "MANUAL LINE EDIT"
  wait_for "line field" "200 187 $black"
  type_text "six"
  press Return
  wait_for "the end marker after row 6" "${on_editor[@]}" "$(row_bg 3) $black" "$(row_bg 7) $dark_green" \
    "${save_marked[@]}"
  click 282 6 "SAVE"
  wait_for "saved" "${on_editor[@]}" "${save_clean[@]}"
  click 309 6 "QUIT"
  wait_exit
  [[ "$exit_status" == 0 ]] || fail "exit status after QUIT is $exit_status, expected 0"
  same_bytes "$world/gametext.dat" "$here/scrolling/expected-gametext.dat" "gametext.dat at the end"
}

# Finding one's way: go to line, the selection keys, the template list and
# the problems list, on the long module; nothing is written.
case_wayfinding() {
  cp "$here/scrolling/gametext.dat" "$world/gametext.dat"
  start_program
  wait_for "directory" "${on_directory[@]}"
  click 158 "$(row_y 1)" "the server"
  wait_for "module list" "${on_module_list[@]}"
  click 158 "$(row_y 1)" "module LONG"
  wait_for "LONG at the top" "${on_editor[@]}"
  press ctrl+l
  type_text "30"
  press Return
  wait_for "line 30 selected" "${on_strip[@]}"
  wait_for_count "line 30 in the last row, outlined" "18,$((8 * 19 + 17)),298,$((8 * 19 + 17))" "$white" eq 281
  screenshot go-to-line >/dev/null
  press Up
  wait_for_count "Up: line 29 outlined" "18,$((8 * 18 + 17)),298,$((8 * 18 + 17))" "$white" eq 281
  press Escape
  wait_for "Escape ends the selection" "${on_editor[@]}"

  click 158 "$(row_y 2)" "select row 2"
  wait_for "tool strip" "${on_strip[@]}"
  press ctrl+t
  wait_for "the template list" "200 24 $yellow" "$(row_bg 1) $dark_green" "$(row_bg 5) $green" "200 187 $green"
  screenshot template-list >/dev/null
  press Escape
  wait_for "back to the selected line" "${on_strip[@]}"
  press ctrl+t
  wait_for "the template list again" "200 24 $yellow" "$(row_bg 1) $dark_green"
  click 158 "$(row_y 1)" "(GO):goto"
  wait_for "the line field" "200 187 $black"
  # The link field's label list is up: Escape puts it away, a second
  # Escape gives the field back.
  press Escape
  press Escape
  wait_for "the field given back" "${on_editor[@]}" "290 184 $black"

  # Hover help: resting on the ERASE LINE icon says what it does over the
  # template bar; moving off a hotspot gives the bar back.
  click 158 "$(row_y 2)" "select row 2 again"
  wait_for "tool strip again" "${on_strip[@]}" "290 184 $light_green"
  point_at 42 193
  wait_for "ERASE LINE's help in the bar" "290 184 $black"
  wait_for_count "its words" "21,181,240,187" "$white" gt 40
  screenshot hover-help >/dev/null
  point_at 150 6
  wait_for "the template bar back" "290 184 $light_green" "${on_strip[@]}"

  # The label list: the first template's link field offers the world's
  # labels; "S" narrows them to SHRT, Enter takes it, Enter ends the line.
  click 300 184 "> to (GO):goto"
  click 150 184 "the template into the line field"
  wait_for "the label list, every label" "45 $((180 - 2 * 8 - 3)) $white" "200 187 $black"
  type_text "S"
  wait_for "narrowed to one, highlighted" "45 $((180 - 8 - 3)) $white" "47 $((180 - 8 - 1)) $blue"
  screenshot label-list >/dev/null
  press Return
  press Return
  wait_for "the line taken, unsaved" "${on_editor[@]}" "${save_marked[@]}"
  click 282 6 "SAVE"
  wait_for "saved" "${on_editor[@]}" "290 9 $light_green"
  # Row 2 holds line 13: the window stayed where go to line left it.
  sed 's/^LINE 13\r$/(GO):SHRT\r/' "$here/scrolling/gametext.dat" > "$artifacts/expected.dat"
  wait_same_bytes "$world/gametext.dat" "$artifacts/expected.dat" "row 2 filled from the label list"

  press F8
  wait_for "the problems list" "200 24 $yellow" "200 187 $green"
  screenshot problems-list >/dev/null
  click 12 21 "the back arrow"
  wait_for "LONG again" "${on_editor[@]}"
  click 309 6 "QUIT"
  wait_exit
  [[ "$exit_status" == 0 ]] || fail "exit status after QUIT is $exit_status, expected 0"
  same_bytes "$world/gametext.dat" "$artifacts/expected.dat" "gametext.dat: only the line filled"
}

case_installed() {
  # PROGRAM is the installed one: PREFIX/bin/brasswhirl with its art set in
  # PREFIX/share/brasswhirl. A world folder holding only gametext.dat opens.
  local art name
  art=$(dirname "$program")/../share/brasswhirl
  for name in system1.fnt window.img CURSOR.img BIGMAP.img CMICONS.img EXIT.img BACK.img SELECT.img \
    PRGICON.img SAVEICON.img SCROLBAR.img; do
    [[ -s "$art/$name" ]] || fail "the install lacks $art/$name"
  done
  cp "$here/authoring/gametext.dat" "$world/gametext.dat"
  # Started from another folder, with the world folder on the command line.
  start_program "$world"
  wait_for "directory with two servers" "${on_directory[@]}" "18 $(row_y 1) $dark_green" "18 $(row_y 2) $dark_green"
  click 309 6 "QUIT"
  wait_exit
  [[ "$exit_status" == 0 ]] || fail "exit status after QUIT is $exit_status, expected 0"
  local left
  left=$(ls -A "$world")
  [[ "$left" == gametext.dat ]] || fail "the world folder now holds: $left"
  same_bytes "$world/gametext.dat" "$here/authoring/gametext.dat" "gametext.dat"
}

case_alongside() {
  # Another program works on the same world while the editor runs.
  cp "$here/deleting/gametext.dat" "$world/gametext.dat"
  start_program
  wait_for "directory" "${on_directory[@]}" "18 $(row_y 3) $dark_green" "18 $(row_y 4) $black"

  # It adds a server, writing a new file and renaming it over the old: the
  # directory lists it without a click.
  (cd "$world" && sh -c 'cp gametext.dat new.tmp &&
      printf "\r\n#200.020.000.5 NEW ARRIVAL\r\n#CLOSE#\r\n" >> new.tmp && mv new.tmp gametext.dat') ||
    fail "the other program could not save"
  wait_for "the new server listed" "${on_directory[@]}" "18 $(row_y 4) $dark_green"

  # The author empties a line of AB13; the other program changes another
  # line of the same module (and the same line of DV01).
  click 158 "$(row_y 1)" "row 1, FIRST RELAY"
  wait_for "module list" "${on_module_list[@]}"
  click 158 "$(row_y 2)" "module row 2, AB13"
  wait_for "module editor" "${on_editor[@]}"
  click 158 "$(row_y 1)" "select row 1"
  wait_for "tool strip" "${on_strip[@]}"
  click 42 193 "ERASE LINE"
  wait_for "SAVE marked" "${on_editor[@]}" "${save_marked[@]}"
  (cd "$world" && sh -c 'sed -i "s/^(GO):AB12/(GO):AB14/" gametext.dat') || fail "the other program could not save"
  cp "$world/gametext.dat" "$artifacts/theirs.dat"
  sleep 0.5

  # SAVE refuses once, saying so, and keeps the author's line in memory.
  click 282 6 "SAVE over the other program's change"
  wait_for_count "the refusal in the bar" "21,181,200,187" "$white" gt 0
  wait_for "editor, edits still unsaved" "${save_marked[@]}" "258 9 $light_green"
  same_bytes "$world/gametext.dat" "$artifacts/theirs.dat" "gametext.dat after the refused SAVE"

  # The second SAVE writes the author's version of AB13 over it; the other
  # program's server and its change to DV01 stay.
  click 282 6 "SAVE again"
  wait_for "editor after SAVE" "${on_editor[@]}" "${save_clean[@]}"
  sleep 0.3
  local ab13 dv01
  ab13=$(awk '/^AB13/ { getline a; getline b; print a "|" b; exit }' "$world/gametext.dat" | tr -d '\r')
  dv01=$(awk '/^DV01/ { getline a; print a; exit }' "$world/gametext.dat" | tr -d '\r')
  [[ "$ab13" == "|(GO):AB12" ]] || fail "AB13 after the second SAVE is '$ab13', not the author's version"
  [[ "$dv01" == "(GO):AB14" ]] || fail "the other program's change to DV01 was lost: '$dv01'"
  grep -aq '^#200.020.000.5 NEW ARRIVAL' "$world/gametext.dat" || fail "the other program's new server was lost"

  click 309 6 "QUIT"
  wait_exit
  [[ "$exit_status" == 0 ]] || fail "exit status after QUIT is $exit_status, expected 0"
}

case "$case_name" in
  authoring) case_authoring ;;
  deleting) case_deleting ;;
  alongside) case_alongside ;;
  undoing) case_undoing ;;
  fatal) case_fatal ;;
  scrolling) case_scrolling ;;
  wayfinding) case_wayfinding ;;
  installed) case_installed ;;
  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac

note "passed"
if [[ -n "${BW_E2E_KEEP:-}" ]]; then
  echo "screenshots and world folder kept in $artifacts"
else
  rm -rf "$artifacts"
fi
exit 0
