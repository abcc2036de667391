#!/usr/bin/env bash
# Renders every screen of the demo world to docs/screens/*.png (2x) with the
# headless backend, for the README.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BW_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target brasswhirl_screenshots
"$build/tests/screenshot_tool/brasswhirl_screenshots" "$root/assets/demo/gametext.dat" "$build/assets" \
  "$root/docs/screens" "${1:-2}"
