#!/usr/bin/env bash
# Keeps the folders in one order: each may include only itself and the
# folders below it, and only platform/ may include SDL, Graphviz or the
# operating system's headers.
#
#   platform/ <- core/ <- ui/ <- catalogue/ <- editor/ <- app/
#
# tests/, tools/ and bench/ stand outside the order and may use any folder.
# Prints every include that points up and exits 1 when there is one.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 2

layers=(platform core ui catalogue editor app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

# Headers that mean talking to SDL, Graphviz or the operating system directly.
system_headers='^(SDL|graphviz/|gvc\.h|cgraph\.h|unistd\.h|fcntl\.h|sys/|dirent\.h|spawn\.h|signal\.h|poll\.h|termios\.h|pwd\.h|png\.h)'

faults=0
for folder in "${layers[@]}"; do
  while IFS= read -r file; do
    while IFS=: read -r line text; do
      if [[ $text =~ \#include\ *\"([a-z]+)/ ]]; then
        target=${BASH_REMATCH[1]}
        [[ -n ${rank[$target]+x} ]] || continue
        if ((rank[$target] > rank[$folder])); then
          echo "$file:$line: $folder/ includes $target/, which stands above it"
          faults=$((faults + 1))
        fi
      elif [[ $folder != platform && $text =~ \#include\ *\<([^>]+)\> ]]; then
        if [[ ${BASH_REMATCH[1]} =~ $system_headers ]]; then
          echo "$file:$line: only platform/ talks to SDL or the system (<${BASH_REMATCH[1]}>)"
          faults=$((faults + 1))
        fi
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
  done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
done

if ((faults > 0)); then
  echo "layout: $faults include(s) out of order"
  exit 1
fi
echo "layout: every include points down"
