#!/usr/bin/env bash
# Installs the Debian packages brasswhirl needs, and only those that are
# missing. "build" is enough to build and run the editor; "test" adds what
# the test command needs (GoogleTest, the X tools of the real-window test,
# git for the merge driver's tests, what the package test uses: dpkg-dev for cpack's dpkg-shlibdeps, file,
# desktop-file-utils, mandoc, lintian and appstream for the validators, and clang with libFuzzer
# and its sanitizers for the fuzz targets); "fuzz" is the build set plus clang;
# "windows" is the test set plus what the Windows build and its tests need:
# the MinGW-w64 cross compiler (the posix thread model, for std::thread),
# its windres, Wine to run what is built, NSIS for the installer, zip,
# icotool (the .exe's icon from the two PNG sizes the art generator draws) and
# dpkg-dev for `apt-get source`, which fetches the libraries' Debian source
# packages. `apt-get source` needs a deb-src entry for the archive the machine
# installs from; when there is none, the script adds one as root (and says
# so), or prints the line to add.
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

windows_packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools wine wine64 nsis zip unzip icoutils
  dpkg-dev xz-utils patch)

case "$set_name" in
  build) wanted=("${build_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
  fuzz) wanted=("${build_packages[@]}" "${fuzz_packages[@]}") ;;
  windows) wanted=("${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}") ;;
  *) echo "usage: $0 [build|test|fuzz|windows]" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  # Not Debian: nothing to install with; the build says what it lacks.
  echo "install-deps: no apt-get here; make sure these (Debian names) are installed: ${wanted[*]}" >&2
  exit 0
fi

# `apt-get source` reads deb-src entries. Debian 12 writes its archive as a
# deb822 file with "Types: deb"; a copy of each stanza with "Types: deb-src"
# beside it gives the sources of the very packages installed.
needs_sources=false
if [[ "$set_name" == windows ]] && ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
  needs_sources=true
fi
if $needs_sources; then
  sources_file=/etc/apt/sources.list.d/debian.sources
  if [[ $(id -u) -eq 0 && -f $sources_file ]]; then
    echo "install-deps: no deb-src entry: adding /etc/apt/sources.list.d/brasswhirl-src.sources (the stanzas of $sources_file as Types: deb-src)"
    sed -e 's/^Types:.*/Types: deb-src/' "$sources_file" > /etc/apt/sources.list.d/brasswhirl-src.sources
  else
    {
      echo "install-deps: apt-get source needs a deb-src entry for this machine's archive. Add, as root:"
      echo "  sed -e 's/^Types:.*/Types: deb-src/' $sources_file > /etc/apt/sources.list.d/brasswhirl-src.sources"
      echo "  (or, with a one-line sources.list: the same line with deb-src in place of deb), then apt-get update"
    } >&2
    exit 1
  fi
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  if $needs_sources; then
    apt-get update
  fi
  exit 0
fi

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
