#!/usr/bin/env bash
# The Windows shipping forms, under Wine (as scripts/test-windows.sh set it
# up: its prefix, made for the run, and its X display):
#
#   check-shipping.sh ZIP SETUP XSHOT SOURCE VERSION
#
# The zip: what it holds, and its program's --version and --check from the
# unpacked folder. The installer, run silently (/S) as a user without
# administrator rights: the program, art and demo under
# %LOCALAPPDATA%\Programs\brasswhirl, the Start-menu entry and the Apps &
# features entry; the program started by the Start-menu entry's command line
# on a fresh data folder makes the default world from the demo and says so
# in the message bar, and a second start opens it as it was left, with
# nothing in the bar; the uninstaller removes the program, the entries and
# the art, and leaves the world.
set -uo pipefail

zip_file=$(realpath "${1:?zip}")
setup=$(realpath "${2:?setup}")
xshot=$(realpath "${3:?bw_xshot}")
source=$(realpath "${4:?source folder}")
version=${5:?version}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[[ -n "${WINEPREFIX:-}" && -n "${DISPLAY:-}" ]] || { echo "check-shipping: run by scripts/test-windows.sh" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/brasswhirl-shipping-XXXXXX")
pid=
fail() {
  echo "FAIL (shipping): $*" >&2
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  echo "--- kept in $work" >&2
  exit 1
}
wine_run() { bash "$here/wine-run.sh" "$@"; }

# --- the zip
unzip -Z1 "$zip_file" | LC_ALL=C sort >"$work/zip-list.txt" || fail "unzip cannot list $zip_file"
top=brasswhirl-$version
for name in brasswhirl.exe README.txt LICENSE.txt assets/demo/gametext.dat assets/system1.fnt assets/window.img; do
  grep -qxF "$top/$name" "$work/zip-list.txt" || fail "the zip lacks $top/$name"
done
! grep -qi '\.dll$' "$work/zip-list.txt" || fail "the zip holds DLLs: $(grep -i '\.dll$' "$work/zip-list.txt")"
unzip -q "$zip_file" -d "$work/unpacked" || fail "the zip does not unpack"
cmp -s "$work/unpacked/$top/assets/demo/gametext.dat" "$source/assets/demo/gametext.dat" ||
  fail "the zip's demo world is not the demo world"
head -c 400 "$work/unpacked/$top/README.txt" | grep -q $'\r$' || fail "README.txt has no Windows line ends"
out=$(cd "$work" && wine_run 60 "$work/unpacked/$top/brasswhirl.exe" --version) || fail "--version failed: $out"
[[ "$out" == *"$version"* ]] || fail "--version said: $out"
out=$(cd "$work" && wine_run 60 "$work/unpacked/$top/brasswhirl.exe" --check "$work/unpacked/$top/assets/demo")
status=$?
((status == 0)) || fail "--check on the demo world exited $status: $out"

# --- the installer
user_dir=$WINEPREFIX/drive_c/users/$(id -un)
local_data=$user_dir/AppData/Local
installed=$local_data/Programs/brasswhirl
world=$local_data/brasswhirl/world
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/brasswhirl.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\brasswhirl'
[[ -d "$local_data" ]] || fail "no $local_data in the Wine prefix"
rm -rf "$local_data/brasswhirl"

out=$(wine_run 180 "$setup" /S) || fail "the installer failed: $out"
for name in brasswhirl.exe uninstall.exe README.txt LICENSE.txt assets/demo/gametext.dat assets/system1.fnt; do
  [[ -f "$installed/$name" ]] || fail "the installer put no $name in $installed"
done
[[ -f "$shortcut" ]] || fail "no Start-menu entry at $shortcut"
out=$(wine_run 60 reg query "$uninstall_key") || fail "no Apps & features entry: $out"
for value in DisplayName DisplayVersion UninstallString DisplayIcon; do
  grep -q "$value" <<<"$out" || fail "the Apps & features entry has no $value: $out"
done
grep -q "$version" <<<"$out" || fail "the Apps & features entry is not of $version: $out"
# The entry's command line: the installed program and its arguments, as
# the shortcut stores them (UTF-16 strings).
link_strings=$(strings -el "$shortcut")
grep -q 'brasswhirl\.exe' <<<"$link_strings" || fail "the Start-menu entry does not start brasswhirl.exe: $link_strings"
arguments=$(grep -x -- '--[a-z-]*' <<<"$link_strings" | head -n 1)
[[ "$arguments" == --default-world ]] || fail "the Start-menu entry's arguments are '$arguments'"

export SDL_AUDIODRIVER=dummy
wid=
launch() {  # the Start-menu entry's command line; waits for its window
  # The pointer out of the way, in the screen's corner, where no window
  # opens: over a button, the bar would show that button's help instead of
  # the program's own message (the tests before this one leave it on QUIT).
  xdotool mousemove 1023 767 || fail "xdotool could not move the pointer"
  (cd "$work" && exec timeout 120 wine "$installed/brasswhirl.exe" "$arguments") \
    </dev/null >"$work/launch.out" 2>"$work/launch.err" &
  pid=$!
  wid=
  local tries
  for ((tries = 0; tries < 300; tries++)); do
    kill -0 "$pid" 2>/dev/null || fail "the installed program ended: $(cat "$work/launch.err")"
    wid=$(xdotool search --onlyvisible --name '^brasswhirl' 2>/dev/null | head -n 1)
    [[ -n "$wid" ]] && break
    sleep 0.1
  done
  [[ -n "$wid" ]] || fail "no window from the installed program after 30 s"
  sleep 1  # the first picture
}
finish() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
  # The window goes with its program.
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    [[ -z "$(xdotool search --onlyvisible --name '^brasswhirl' 2>/dev/null)" ]] && return
    sleep 0.1
  done
  fail "the installed program's window stayed after it was ended"
}
lit=
message_row() {  # lit = the white pixels of the row the directory keeps its message in
  xwd -silent -id "$wid" >"$work/shot.xwd" || fail "xwd could not take the program's window"
  "$xshot" "$work/shot.xwd" --png "$work/start-$1.png" >/dev/null || fail "bw_xshot could not read the window"
  lit=$("$xshot" "$work/shot.xwd" "count:19,189,299,197,63,63,63") || fail "bw_xshot could not read the window"
}
launch
cmp -s "$world/gametext.dat" "$source/assets/demo/gametext.dat" || fail "the default world is not the demo world"
said=$(tr -d '\r' <"$work/launch.err")
[[ "$said" == "brasswhirl: made "*"/brasswhirl/world/gametext.dat from the demo world" ]] ||
  fail "the first start said: $said"
message_row first
((lit > 50)) || fail "the first start's message bar row holds $lit white pixels: no message"
finish
printf '#010.010.000.1 ALPHA\r\n#CLOSE#\r\n' >"$world/gametext.dat"
launch
[[ ! -s "$work/launch.err" ]] || fail "the second start said: $(cat "$work/launch.err")"
message_row second
((lit == 0)) || fail "the second start's message bar row holds $lit white pixels"
finish

# --- the uninstaller. NSIS's uninstaller runs from a copy of itself, which
# goes on after the one started has returned: its work is waited for.
out=$(wine_run 120 "$installed/uninstall.exe" /S) || fail "the uninstaller failed: $out"
for ((tries = 0; tries < 300; tries++)); do
  [[ ! -e "$installed" ]] && break
  sleep 0.1
done
[[ ! -e "$installed" ]] || fail "the uninstaller left $(find "$installed" | head -n 5)"
[[ ! -e "$shortcut" ]] || fail "the uninstaller left the Start-menu entry"
! wine_run 60 reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left the Apps & features entry"
[[ "$(cat "$world/gametext.dat")" == $'#010.010.000.1 ALPHA\r\n#CLOSE#\r' ]] || fail "the uninstaller touched the world"
rm -rf "$work"
echo "shipping passed"
