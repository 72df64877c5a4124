#!/bin/bash
# damage_folder.sh HOW DIR: the mode control panel's bitmaps copied into
# DIR/mcp/ (a --resource-dir of native modules) and damaged one way:
#   zero-resources   every bitmap's bytes zeros
#   zero-background  the background's header zeros
#   lose-background  the background gone
# Run from the repository's root, as the scenario stages run.
set -eu
how=${1:?usage: damage_folder.sh zero-resources|zero-background|lose-background DIR}
dir=${2:?usage: damage_folder.sh HOW DIR}
mkdir -p "$dir/mcp"
cp resources/mcp/*.bmp "$dir/mcp/"
case "$how" in
    zero-resources)
        for f in "$dir"/mcp/*.bmp; do size=$(stat -c %s "$f"); head -c "$size" /dev/zero >"$f"; done ;;
    zero-background) head -c 40 /dev/zero | dd of="$dir/mcp/bitmap_1000.bmp" conv=notrunc 2>/dev/null ;;
    lose-background) rm "$dir/mcp/bitmap_1000.bmp" ;;
    *) echo "damage_folder.sh: no damage called $how" >&2; exit 2 ;;
esac
