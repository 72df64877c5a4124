#!/bin/bash
# reload-tree.sh BUILD: a copy of the source tree under BUILD/reload-tree/src
# for the reload tests to edit, and its native modules built in
# BUILD/reload-tree/native. Run again, it puts back every file the tests
# changed (written anew, so that the build sees it) and leaves the rest, so
# that the build stays incremental. Prints the two folders.
set -euo pipefail
build=$(readlink -m "${1:?usage: reload-tree.sh BUILD}")
root=$(cd "$(dirname "$0")/../.." && pwd)
tree=$build/reload-tree
mkdir -p "$tree/src"
cd "$root"
git ls-files --cached --others --exclude-standard -z |
    while IFS= read -r -d '' file; do
        [ -f "$file" ] || continue
        case "$file" in tests/browser/*|web/*|docs/*|scenarios/*) continue ;; esac
        if ! cmp -s "$file" "$tree/src/$file"; then
            mkdir -p "$tree/src/$(dirname "$file")"
            cp "$file" "$tree/src/$file"
        fi
    done
# Made for Ninja as the Makefile makes its folders; one made for make stays so.
generator=()
[ -f "$tree/native/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$tree/src" -B "$tree/native" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$tree/native" -j "${JOBS:-2}" --target Zeltra.MCP Zeltra.FMC >/dev/null
echo "$tree/src $tree/native"
