#!/usr/bin/env bash
# Installs the Debian packages brasswhirl needs, and only those that are
# missing. "build" is enough to build and run the editor; "test" adds what
# the test command needs (GoogleTest, the X tools of the real-window test,
# git for the merge driver's tests, what the package test uses: dpkg-dev for cpack's dpkg-shlibdeps, file,
# desktop-file-utils, mandoc, lintian and appstream for the validators, and clang with libFuzzer
# and its sanitizers for the fuzz targets); "fuzz" is the build set plus clang.
#
# As root it calls apt-get itself, otherwise `sudo -n` (never a password
# prompt: scripts and CI must not hang); when neither works it prints the
# exact apt-get line to run and fails.
set -euo pipefail

set_name=${1:-build}
build_packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgraphviz-dev)
fuzz_packages=(clang libclang-rt-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev graphviz xvfb xauth xdotool x11-apps x11-utils
  dpkg-dev file desktop-file-utils mandoc lintian appstream git "${fuzz_packages[@]}")

case "$set_name" in
  build) wanted=("${build_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
  fuzz) wanted=("${build_packages[@]}" "${fuzz_packages[@]}") ;;
  *) echo "usage: $0 [build|test|fuzz]" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  # Not Debian: nothing to install with; the build says what it lacks.
  echo "install-deps: no apt-get here; make sure these (Debian names) are installed: ${wanted[*]}" >&2
  exit 0
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  {
    echo "install-deps: these packages are missing: ${missing[*]}"
    echo "install-deps: this script is not root and cannot use sudo without a password. Run:"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  } >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
