#!/bin/bash
# check-deliverables.sh DIR: each .gau in DIR is a 32-bit Windows DLL that
# exports exactly Linkage and ImportTable and imports only KERNEL32 and USER32,
# and holds no x87 instruction whose result the FPU's precision control
# rounds (add, subtract, multiply, divide, square root): the simulator's
# process may leave that at 24 bits, and every text must be the same there.
set -uo pipefail
dir=${1:-build/gau}
objdump=i686-w64-mingw32-objdump
passed=0 failed=0

check() {   # check NAME CONDITION-COMMAND...
    local name=$1; shift
    if "$@"; then passed=$((passed + 1)); echo "ok   $name"
    else failed=$((failed + 1)); echo "FAIL $name"; fi
}

for name in Zeltra.MCP Zeltra.FMC; do
    file="$dir/$name.gau"
    if [ ! -f "$file" ]; then
        check "$name.gau exists" false
        continue
    fi
    dump=$($objdump -p "$file")
    exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^\t\[/ {print $NF; next} on {on=0}' <<<"$dump" | sort | tr '\n' ' ')
    imports=$(grep 'DLL Name:' <<<"$dump" | awk '{print $3}' | sort | tr '\n' ' ')
    check "$name.gau is a PE32 i386 DLL" grep -q 'file format pei-i386' <<<"$dump"
    check "$name.gau exports exactly ImportTable and Linkage (got: $exports)" [ "$exports" = "ImportTable Linkage " ]
    check "$name.gau imports only KERNEL32.dll and USER32.dll (got: $imports)" [ "$imports" = "KERNEL32.dll USER32.dll " ]
    rounding=$($objdump -d --no-show-raw-insn "$file" |
        awk '$2 ~ /^fi?(add|subr?|mul|divr?)[pls]?$|^fsqrt$/ {print $2}' | sort -u | tr '\n' ' ')
    check "$name.gau rounds nothing to the FPU's precision (x87 arithmetic found: ${rounding:-none})" [ -z "$rounding" ]
done

echo "deliverables: $passed passed, $failed failed"
[ "$failed" = 0 ]
