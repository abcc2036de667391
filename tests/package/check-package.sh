#!/usr/bin/env bash
# The Debian package, as a user would get it: builds it with cpack from a
# built tree, checks its file list and its derived dependencies, unpacks it
# into a temporary folder (never into the system) and runs the program from
# there; the launcher entry and the manual page must pass their validators.
#
#   check-package.sh BUILD-DIR VERSION SOURCE-DIR
set -uo pipefail

build=$(realpath "${1:?build folder}")
version=${2:?version}
source=$(realpath "${3:?source folder}")
work=$(mktemp -d "${TMPDIR:-/tmp}/brasswhirl-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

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
  usr/bin/brasswhirl
  usr/share/applications/brasswhirl.desktop
  usr/share/icons/hicolor/48x48/apps/brasswhirl.png
  usr/share/icons/hicolor/256x256/apps/brasswhirl.png
  usr/share/man/man6/brasswhirl.6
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

# The dependencies come from dpkg-shlibdeps: the libraries the program links.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libgvc6 libc6 libstdc++6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "Section is not games"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
root=$work/root/usr

got=$("$root/bin/brasswhirl" --version 2>&1) || fail "the installed brasswhirl --version failed: $got"
[[ "$got" == "brasswhirl $version" ]] || fail "the installed brasswhirl --version printed '$got'"
"$root/bin/brasswhirl" --check "$source/assets/demo" >"$work/check.txt" 2>&1 ||
  fail "the installed brasswhirl --check on the demo world: $(cat "$work/check.txt")"
"$root/bin/brasswhirl" --graph "$work/demo.svg" "$source/assets/demo" >"$work/graph.txt" 2>&1 ||
  fail "the installed brasswhirl --graph on the demo world: $(cat "$work/graph.txt")"
grep -q '<svg' "$work/demo.svg" 2>/dev/null || fail "the installed brasswhirl --graph wrote no SVG"

desktop-file-validate "$root/share/applications/brasswhirl.desktop" || fail "desktop-file-validate failed"
mandoc -Tlint -W warning "$root/share/man/man6/brasswhirl.6" || fail "mandoc -Tlint found faults in the manual page"
grep -q "brasswhirl $version" "$root/share/man/man6/brasswhirl.6" || fail "the manual page does not carry the version"
for size in 48 256; do
  kind=$(file -b "$root/share/icons/hicolor/${size}x${size}/apps/brasswhirl.png")
  [[ "$kind" == "PNG image data, $size x $size, "* ]] || fail "the $size-pixel icon is: $kind"
done
echo "package passed"
