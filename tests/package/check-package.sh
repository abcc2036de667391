#!/usr/bin/env bash
# The Debian package, as a user would get it: builds it with cpack from a
# built tree, checks its file list and its derived dependencies, holds it to
# lintian --pedantic (no error, no warning), unpacks it into a temporary
# folder (never into the system) and runs the program from there; the
# launcher entry, the AppStream metainfo and the manual page must pass their
# validators, and the launcher's own command line must open a fresh data
# folder's default world, made from the demo, saying so in the message bar.
#
#   check-package.sh BUILD-DIR VERSION SOURCE-DIR XSHOT
set -uo pipefail

build=$(realpath "${1:?build folder}")
version=${2:?version}
source=$(realpath "${3:?source folder}")
xshot=$(realpath "${4:?bw_xshot}")
work=$(mktemp -d "${TMPDIR:-/tmp}/brasswhirl-package-XXXXXX")
pid=
. "$source/scripts/xvfb.sh"
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL (package): $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack -G DEB failed"
}
deb=$work/out/brasswhirl_${version}_$(dpkg --print-architecture).deb
[[ -s "$deb" ]] || fail "no $deb; cpack made: $(ls "$work/out")"
echo "built $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# Every file the package installs, and nothing else.
expected=(
  usr/games/brasswhirl
  usr/share/applications/brasswhirl.desktop
  usr/share/metainfo/org.example.brasswhirl.metainfo.xml
  usr/share/icons/hicolor/48x48/apps/brasswhirl.png
  usr/share/icons/hicolor/256x256/apps/brasswhirl.png
  usr/share/man/man6/brasswhirl.6.gz
  usr/share/doc/brasswhirl/changelog.gz
  usr/share/doc/brasswhirl/copyright
  usr/share/brasswhirl/demo/gametext.dat
)
for art in system1.fnt window.img CURSOR.img BIGMAP.img CMICONS.img EXIT.img BACK.img SELECT.img \
  PRGICON.img SAVEICON.img SCROLBAR.img; do
  expected+=("usr/share/brasswhirl/$art")
done
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(printf '%s\n' "$listed") >"$work/list.diff"; then
  cat "$work/list.diff" >&2
  fail "the package's file list is not as expected (< expected, > in the package)"
fi

# Debian's own checks: no error and no warning. The info tags left are
# named, with why, in the README's install section.
lintian --pedantic -I --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>"$work/lintian.err"
if grep -E '^[EW]: ' "$work/lintian.txt" >&2; then
  fail "lintian --pedantic found errors or warnings (above)"
fi
grep -qE '^[EW]: |^(I|P|X|O): ' "$work/lintian.txt" || [[ ! -s "$work/lintian.txt" ]] ||
  fail "lintian printed something unreadable: $(cat "$work/lintian.txt")"
echo "lintian --pedantic: $(grep -cE '^[IP]: ' "$work/lintian.txt") info or pedantic tags, no errors or warnings"

# The dependencies come from dpkg-shlibdeps: the libraries the program links.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libgvc6 libc6 libstdc++6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "Section is not games"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
root=$work/root/usr

got=$("$root/games/brasswhirl" --version 2>&1) || fail "the installed brasswhirl --version failed: $got"
[[ "$got" == "brasswhirl $version" ]] || fail "the installed brasswhirl --version printed '$got'"
"$root/games/brasswhirl" --check "$source/assets/demo" >"$work/check.txt" 2>&1 ||
  fail "the installed brasswhirl --check on the demo world: $(cat "$work/check.txt")"
"$root/games/brasswhirl" --graph "$work/demo.svg" "$source/assets/demo" >"$work/graph.txt" 2>&1 ||
  fail "the installed brasswhirl --graph on the demo world: $(cat "$work/graph.txt")"
grep -q '<svg' "$work/demo.svg" 2>/dev/null || fail "the installed brasswhirl --graph wrote no SVG"

# The validators: each must pass without a hint. AppStream is held to its
# pedantic level and kept off the network (CI has none: --no-net keeps it
# from fetching the screenshots named in the metainfo).
hints=$(desktop-file-validate "$root/share/applications/brasswhirl.desktop" 2>&1) ||
  fail "desktop-file-validate failed: $hints"
[[ -z "$hints" ]] || fail "desktop-file-validate hints: $hints"
metainfo=$root/share/metainfo/org.example.brasswhirl.metainfo.xml
appstream=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) ||
  fail "appstreamcli validate --pedantic failed: $appstream"
if grep -E '^[IWEP]: ' <<<"$appstream" >&2; then
  fail "appstreamcli validate --pedantic found issues (above)"
fi
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
gzip -dc "$root/share/man/man6/brasswhirl.6.gz" >"$work/brasswhirl.6" || fail "the manual page does not decompress"
mandoc -Tlint -W warning "$work/brasswhirl.6" || fail "mandoc -Tlint found faults in the manual page"
# Its date and version are the release's, as the changelog gives them.
release_date=$(sed -n 's/.*<release version="[^"]*" date="\([^"]*\)".*/\1/p' "$metainfo")
grep -qE "^\.TH BRASSWHIRL 6 $release_date \"brasswhirl $version\" " "$work/brasswhirl.6" ||
  fail "the manual page's title line is '$(grep '^\.TH' "$work/brasswhirl.6")', not of $version on $release_date"
[[ "$(gzip -dc "$root/share/doc/brasswhirl/changelog.gz" | head -n 1)" == "brasswhirl ($version) "* ]] ||
  fail "the changelog's newest entry is not $version"
grep -q '^License: Expat$' "$root/share/doc/brasswhirl/copyright" || fail "the copyright file names no licence"
for size in 48 256; do
  kind=$(file -b "$root/share/icons/hicolor/${size}x${size}/apps/brasswhirl.png")
  [[ "$kind" == "PNG image data, $size x $size, "* ]] || fail "the $size-pixel icon is: $kind"
done

# The launcher's command line (its Exec line, run without a folder as a
# menu runs it) on a fresh data folder: the default world is made from the
# packaged demo and the message bar says so; a second start opens it as it
# was left, with nothing in the bar.
exec_line=$(sed -n 's/^Exec=//p' "$root/share/applications/brasswhirl.desktop")
[[ "$exec_line" == "brasswhirl "*" %f" ]] || fail "the launcher's Exec line is '$exec_line'"
read -r -a launcher <<<"${exec_line% %f}"
launcher[0]=$root/games/brasswhirl
start_xvfb 1024x768x24 || fail "no X server for the launcher's run"
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$work/data
world=$work/data/brasswhirl/world
lit=
message_row() {  # lit = the white pixels of the row the directory keeps its message in
  xwd -silent -id "$wid" >"$work/shot.xwd" || fail "xwd could not take the launcher's window"
  lit=$("$xshot" "$work/shot.xwd" "count:19,189,299,197,63,63,63") || fail "bw_xshot could not read the window"
}
wid=
launch() {  # starts the launcher's command and waits for its window (pid, wid)
  (cd "$work" && exec "${launcher[@]}") >"$work/launch.out" 2>"$work/launch.err" &
  pid=$!
  wid=
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    kill -0 "$pid" 2>/dev/null || fail "the launcher's program ended: $(cat "$work/launch.err")"
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [[ -n "$wid" ]] && break
    sleep 0.1
  done
  [[ -n "$wid" ]] || fail "no window from the launcher's program after 10 s"
  sleep 0.5  # the first picture
}
finish() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}
launch
cmp -s "$world/gametext.dat" "$source/assets/demo/gametext.dat" || fail "the default world is not the demo world"
[[ "$(cat "$work/launch.err")" == "brasswhirl: made $world/gametext.dat from the demo world" ]] ||
  fail "the first start said: $(cat "$work/launch.err")"
message_row
((lit > 50)) || fail "the first start's message bar row holds $lit white pixels: no message"
finish
printf '#010.010.000.1 ALPHA\r\n#CLOSE#\r\n' >"$world/gametext.dat"
launch
[[ ! -s "$work/launch.err" ]] || fail "the second start said: $(cat "$work/launch.err")"
message_row
((lit == 0)) || fail "the second start's message bar row holds $lit white pixels"
finish
[[ "$(cat "$world/gametext.dat")" == $'#010.010.000.1 ALPHA\r\n#CLOSE#\r' ]] || fail "the second start changed the world"
echo "package passed"
