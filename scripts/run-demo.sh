#!/usr/bin/env bash
# Builds the editor (Release) and opens it on the demo world.
#
# The world lives in world/ at the top of the checkout, outside every build
# folder, so a clean rebuild never deletes an author's work; git ignores it.
# The demo's gametext.dat is copied there only when the folder has none yet:
# running this again reopens the world as it was left.
#
#   BW_BUILD_DIR  build folder (default: build/ in the checkout)
#   BW_WORLD_DIR  world folder (default: world/ in the checkout)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BW_BUILD_DIR:-$root/build}
world=${BW_WORLD_DIR:-$root/world}

"$root/scripts/install-deps.sh" build

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target brasswhirl

mkdir -p "$world"
if [[ ! -e "$world/gametext.dat" ]]; then
  cp "$root/assets/demo/gametext.dat" "$world/gametext.dat"
  echo "run-demo: copied the demo world into $world"
fi

# The editor opens the world folder it is given; the art the world lacks
# comes from the assets/ folder next to the program.
exec "$build/brasswhirl" "$world"
