#!/bin/bash
# gau-sizes.sh [DIR]: what each deliverable in DIR weighs, by section:
#   code     .text
#   data     .data, .rdata, .bss (the records, texts and state)
#   tables   unwind data, exports, imports, relocations
#   other    headers, alignment, symbols
#   bitmaps  .rsrc
# and the file apart from its bitmaps, against the 64 KiB it must stay under.
set -euo pipefail
dir=${1:-build/gau}
objdump=i686-w64-mingw32-objdump
limit=$((64 * 1024))
status=0

printf '%-16s %8s %8s %8s %8s %8s %8s  %s\n' module file code data tables other bitmaps \
    "apart from bitmaps"
for name in Zeltra.MCP Zeltra.FMC; do
    file="$dir/$name.gau"
    if [ ! -f "$file" ]; then
        echo "gau-sizes: $file not built" >&2
        status=1
        continue
    fi
    read -r code data tables bitmaps < <($objdump -h "$file" | awk '
        function hex(text,   value, i) {
            value = 0
            for (i = 1; i <= length(text); ++i)
                value = value * 16 + index("0123456789abcdef", tolower(substr(text, i, 1))) - 1
            return value
        }
        $1 ~ /^[0-9]+$/ {
            size = hex($3)
            if ($2 == ".text") code += size
            else if ($2 ~ /^\.(data|rdata|bss)$/) data += size
            else if ($2 == ".rsrc") bitmaps += size
            else tables += size
        }
        END { print code + 0, data + 0, tables + 0, bitmaps + 0 }')
    bytes=$(stat -c %s "$file")
    rest=$((bytes - bitmaps))
    other=$((rest - code - data - tables))
    verdict="under 64 KiB"
    if [ "$rest" -ge "$limit" ]; then
        verdict="OVER 64 KiB"
        status=1
    fi
    printf '%-16s %8d %8d %8d %8d %8d %8d  %d (%s)\n' "$name.gau" "$bytes" "$code" "$data" \
        "$tables" "$other" "$bitmaps" "$rest" "$verdict"
done
exit $status
