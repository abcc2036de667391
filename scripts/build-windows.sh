#!/usr/bin/env bash
# Builds the editor for 64-bit Windows with Debian's MinGW-w64 compilers:
#
#   scripts/build-windows.sh [BUILD-FOLDER [CMAKE-ARGS...]]   (default: build-windows)
#
# SDL2, libpng and zlib are built for Windows from Debian's own source
# packages, fetched with `apt-get source` from the archive this machine
# installs from (apt checks each file against the archive's signed Sources
# index), of the upstream versions the Linux build uses; the upstream
# tarballs' sha256 are pinned below and checked again. GoogleTest is built
# from /usr/src/googletest (Debian's googletest package). Nothing is fetched
# from anywhere else.
#
# The libraries are built once and kept outside the checkout, in
# ${XDG_CACHE_HOME:-$HOME/.cache}/brasswhirl-windows/<versions>/ (or
# $BRASSWHIRL_WINDOWS_CACHE), so a second build, and every other checkout,
# reuses them; a change of any version or of the recipe below makes a new
# folder. The art generator runs on the build machine: a small native build
# in BUILD-FOLDER/host makes it.
#
#   BW_JOBS   parallel jobs (default: all processors)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
(($# > 0)) && shift
jobs=${BW_JOBS:-$(nproc 2>/dev/null || echo 2)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
host=x86_64-w64-mingw32

# Source package, upstream version, upstream tarball, its sha256.
# The Debian revision is the one the machine's -dev package has when the
# archive still offers its source, else the archive's newest of the same
# upstream version (security updates replace revisions, never the tarball).
sources=(
  "libsdl2 libsdl2-dev 2.26.5+dfsg libsdl2_2.26.5+dfsg.orig.tar.gz b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3"
  "libpng1.6 libpng-dev 1.6.39 libpng1.6_1.6.39.orig.tar.gz a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441"
  "zlib zlib1g-dev 1.2.13.dfsg zlib_1.2.13.dfsg.orig.tar.bz2 71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1"
)
# Raised when the way the libraries are built changes, so old caches go unused.
recipe=1

say() { echo "build-windows: $*" >&2; }
die() { say "$*"; exit 1; }

for tool in "$host-g++-posix" "$host-gcc-posix" "$host-windres" cmake apt-get dpkg-source; do
  command -v "$tool" >/dev/null 2>&1 || die "$tool is missing: run scripts/install-deps.sh windows"
done
[[ -f /usr/src/googletest/CMakeLists.txt ]] || die "/usr/src/googletest is missing: run scripts/install-deps.sh windows"

# The Debian version of each source package to build.
chosen=()
for entry in "${sources[@]}"; do
  read -r package dev upstream tarball sum <<<"$entry"
  offered=$(apt-cache showsrc "$package" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u)
  [[ -n "$offered" ]] || die "apt knows no source package $package: the machine needs a deb-src entry (scripts/install-deps.sh windows adds one as root)"
  installed=$(dpkg-query -W -f='${Version}' "$dev" 2>/dev/null || true)
  version=
  if grep -qxF -- "$installed" <<<"$offered"; then
    version=$installed
  else
    while read -r candidate; do
      [[ "${candidate#*:}" == "$upstream"-* ]] || continue
      if [[ -z "$version" ]] || dpkg --compare-versions "$candidate" gt "$version"; then version=$candidate; fi
    done <<<"$offered"
  fi
  [[ -n "$version" ]] || die "the archive offers no source of $package $upstream (it offers: $(tr '\n' ' ' <<<"$offered"))"
  chosen+=("$package=$version")
done
gtest_version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)
compiler_version=$("$host-g++-posix" -dumpfullversion 2>/dev/null || "$host-g++-posix" -dumpversion)
key=$(printf '%s_' "${chosen[@]}" "googletest=$gtest_version" "gcc=$compiler_version" "recipe=$recipe" | tr ':/' '__')
key=${key%_}
cache_root=${BRASSWHIRL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brasswhirl-windows}
prefix=$cache_root/$key
mkdir -p "$cache_root"

build_libraries() {
  local work=$1 out=$2
  mkdir -p "$work/src" "$out"
  (cd "$work/src" && apt-get source "${chosen[@]}") >"$work/apt-get-source.log" 2>&1 ||
    { cat "$work/apt-get-source.log" >&2; die "apt-get source failed"; }
  for entry in "${sources[@]}"; do
    read -r package dev upstream tarball sum <<<"$entry"
    echo "$sum  $work/src/$tarball" | sha256sum -c --quiet - ||
      die "$tarball does not have the pinned sha256 $sum"
  done
  local dir
  local cmake_common=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$out" -DBRASSWHIRL_WINDOWS_PREFIX="$out" -DCMAKE_CROSSCOMPILING_EMULATOR=)

  say "zlib"
  dir=$(find "$work/src" -maxdepth 1 -type d -name 'zlib-*' | head -n 1)
  # Debian's source leaves out upstream's Windows makefiles; the library is
  # its fifteen C files.
  mkdir -p "$out/include" "$out/lib" "$work/zlib-build"
  (cd "$work/zlib-build" &&
    for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
        trees uncompr zutil; do
      "$host-gcc-posix" -O2 -D_LARGEFILE64_SOURCE=1 -c "$dir/$file.c" -o "$file.o" || exit 1
    done && "$host-ar" rcs libz.a ./*.o) >"$work/zlib.log" 2>&1 || { tail -n 30 "$work/zlib.log" >&2; die "zlib failed"; }
  cp "$dir/zlib.h" "$dir/zconf.h" "$out/include/"
  cp "$work/zlib-build/libz.a" "$out/lib/"

  say "libpng"
  dir=$(find "$work/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
  cmake -S "$dir" -B "$work/png-build" "${cmake_common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_INCLUDE_DIR="$out/include" -DZLIB_LIBRARY="$out/lib/libz.a" \
    >"$work/png.log" 2>&1 &&
    cmake --build "$work/png-build" -j"$jobs" >>"$work/png.log" 2>&1 &&
    cmake --install "$work/png-build" >>"$work/png.log" 2>&1 || { tail -n 30 "$work/png.log" >&2; die "libpng failed"; }

  say "SDL2"
  dir=$(find "$work/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
  cmake -S "$dir" -B "$work/sdl-build" "${cmake_common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    >"$work/sdl.log" 2>&1 &&
    cmake --build "$work/sdl-build" -j"$jobs" >>"$work/sdl.log" 2>&1 &&
    cmake --install "$work/sdl-build" >>"$work/sdl.log" 2>&1 || { tail -n 30 "$work/sdl.log" >&2; die "SDL2 failed"; }

  say "GoogleTest"
  cmake -S /usr/src/googletest -B "$work/gtest-build" "${cmake_common[@]}" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF \
    >"$work/gtest.log" 2>&1 &&
    cmake --build "$work/gtest-build" -j"$jobs" >>"$work/gtest.log" 2>&1 &&
    cmake --install "$work/gtest-build" >>"$work/gtest.log" 2>&1 || { tail -n 30 "$work/gtest.log" >&2; die "GoogleTest failed"; }
  printf '%s\n' "${chosen[@]}" "googletest=$gtest_version" "gcc=$compiler_version" >"$out/VERSIONS"
}

# One build of the libraries at a time; a finished one is renamed into place
# whole, so a build that was stopped half-way is never taken for a cache.
exec 9>"$cache_root/.lock"
flock 9
if [[ -f "$prefix/VERSIONS" ]]; then
  say "reusing the libraries in $prefix"
else
  say "building SDL2, libpng, zlib and GoogleTest for Windows into $prefix (once)"
  t0=$SECONDS
  work=$(mktemp -d "$cache_root/.work-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  build_libraries "$work" "$work/prefix"
  # The installed CMake files name the folder they were installed to.
  grep -rlF "$work/prefix" "$work/prefix" | while read -r file; do
    sed -i "s|$work/prefix|$prefix|g" "$file"
  done
  rm -rf "$prefix"
  mv "$work/prefix" "$prefix"
  rm -rf "$work"
  trap - EXIT
  say "libraries built in $((SECONDS - t0)) s"
fi
flock -u 9

mkdir -p "$build"
# The art generator and the tests' screenshot reader, for this machine.
say "art generator and screenshot reader (native)"
cmake -S "$root" -B "$build/host" -DCMAKE_BUILD_TYPE=Release -DBRASSWHIRL_TESTS=ON -DBRASSWHIRL_BENCH=OFF \
  >"$build/host.log" 2>&1 &&
  cmake --build "$build/host" -j"$jobs" --target brasswhirl_artgen bw_xshot >>"$build/host.log" 2>&1 ||
  { tail -n 30 "$build/host.log" >&2; die "the native art generator or screenshot reader failed to build"; }

say "brasswhirl.exe"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRASSWHIRL_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=${BW_WINDOWS_BUILD_TYPE:-Release} -DBRASSWHIRL_BENCH=OFF \
  -DBRASSWHIRL_HOST_ARTGEN="$build/host/tools/brasswhirl_artgen" \
  -DBRASSWHIRL_HOST_XSHOT="$build/host/tests/e2e/bw_xshot" "$@"
cmake --build "$build" -j"$jobs"
say "built $build/brasswhirl.exe"
