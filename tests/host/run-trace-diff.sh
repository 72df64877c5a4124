#!/bin/bash
# run-trace-diff.sh BUILD STEPS [SEED...] [--fpu B,...] [--regressions] [-- GAUGE...]:
# plays the seeded random session of each gauge (mcp and fmc unless named)
# with each seed twice, with the native host and modules and with the Windows
# host on the real .gau files under Wine, and compares what the two print,
# byte for byte, as they stream (Wine's CRLF made plain):
#   BUILD/native/host/zeltra-host with BUILD/native
#   BUILD/win32/host/zeltra-host.exe with BUILD/gau, one wineserver for the batch
# A seed written FIRST-LAST stands for every seed between. --fpu plays each
# seed under Wine at each x87 precision listed, by commas or spaces (24, 53,
# 64: the gauge calls run with zeltra-host.exe --fpu B; host: the Windows
# host's own, 64 bits as MinGW's start-up leaves it, the one without --fpu);
# the native side computes in SSE and has no such setting. --regressions adds
# the runs listed in tests/host/trace-regressions.txt (gauge, seed, steps,
# precision: each once showed the two builds apart). Both sides print a digest of each
# TRACE_DIGEST (100) steps' lines, as writing every line through Wine would
# take hours; at the first block that differs both play again printing that
# block in full, and the script shows the lines up to the first that differs
# and the command that replays them. Ends with
# "trace-diff: N runs, N steps, N differing"; fails when any differ.
set -uo pipefail
usage="usage: run-trace-diff.sh BUILD STEPS [SEED|FIRST-LAST...] [--fpu B,...] [--regressions] [-- GAUGE...]"
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
build=$1
steps=$2
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 2

seeds=() gauges=() regressions=0 precisions=(host)
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case $1 in
    --regressions) regressions=1 ;;
    --fpu)
        [ $# -ge 2 ] || { echo "run-trace-diff: --fpu needs its precisions; $usage" >&2; exit 2; }
        IFS=', ' read -r -a precisions <<<"$2"
        for bits in "${precisions[@]}"; do
            case $bits in
            24 | 53 | 64 | host) ;;
            *) echo "run-trace-diff: --fpu takes 24, 53, 64 or host, not $bits" >&2; exit 2 ;;
            esac
        done
        shift
        ;;
    *)
        if [[ $1 =~ ^[0-9]+-[0-9]+$ ]]; then
            for ((s = ${1%-*}; s <= ${1#*-}; ++s)); do seeds+=("$s"); done
        elif [[ $1 =~ ^[0-9]+$ ]]; then
            seeds+=("$1")
        else
            echo "run-trace-diff: $1 is neither a seed nor an option; $usage" >&2
            exit 2
        fi
        ;;
    esac
    shift
done
[ "${1:-}" = -- ] && shift
gauges=("$@")
[ ${#gauges[@]} -eq 0 ] && gauges=(mcp fmc)
# Every run as "gauge seed steps precision" (host: the Windows host's own).
plan=()
for bits in "${precisions[@]}"; do
    for gauge in "${gauges[@]}"; do
        for seed in "${seeds[@]}"; do plan+=("$gauge $seed $steps $bits"); done
    done
done
if [ "$regressions" = 1 ]; then
    while read -r gauge seed count bits _; do
        case $gauge in ''|'#'*) continue ;; esac
        plan+=("$gauge $seed $count $bits")
    done <tests/host/trace-regressions.txt
fi
[ ${#plan[@]} -eq 0 ] && { echo "run-trace-diff: no seed given; $usage" >&2; exit 2; }

native=("$build/native/host/zeltra-host")
wine=(scripts/win32-env.sh run "$build/win32/host/zeltra-host.exe")
for program in "${native[0]}" "$build/win32/host/zeltra-host.exe" "$build/gau/Zeltra.MCP.gau"; do
    [ -e "$program" ] || { echo "run-trace-diff: $program is missing (make native gau)" >&2; exit 2; }
done
# Natively blocks of this batch's own, apart from the machine's "NDPassData";
# each goes with its last user, as on Windows.
export ZELTRA_BLOCK_NAMESPACE=trace-$$
scripts/win32-env.sh start || exit 1
trap 'scripts/win32-env.sh stop' EXIT

# Both sides print a digest each $digest steps; at the first block that
# differs, both play again printing that block's lines in full.
digest=${TRACE_DIGEST:-100}
native_trace() { "${native[@]}" trace --module-dir "$build/native" "$@" </dev/null; }
wine_trace() { "${wine[@]}" trace --module-dir "$build/gau" "${fpu[@]}" "$@" </dev/null | tr -d '\r'; }

runs=0 total=0 differing=0
for run in "${plan[@]}"; do
    read -r gauge seed steps bits <<<"$run"
    runs=$((runs + 1)) total=$((total + steps))
    fpu=() at=""
    [ "$bits" != host ] && fpu=(--fpu "$bits") at=" at $bits bits"
    session=(--seed "$seed" --steps "$steps")
    verdict=$(cmp <(native_trace "${session[@]}" --digest "$digest" "$gauge" 2>&1) \
                  <(wine_trace "${session[@]}" --digest "$digest" "$gauge" 2>&1) 2>&1)
    [ -z "$verdict" ] && continue
    differing=$((differing + 1))
    echo "DIFFERENT $gauge seed $seed$at: the digests differ ($verdict)"
    line=$(sed -n 's/.* line \([0-9]*\).*/\1/p' <<<"$verdict")
    last=$(native_trace "${session[@]}" --digest "$digest" "$gauge" 2>&1 | sed -n "${line}s/^#\([0-9]*\) .*/\1/p")
    if [ -n "$last" ]; then
        first=$((last > digest ? last - digest + 1 : 0))
        block=(--seed "$seed" --steps "$last" --from "$first")
        verdict=$(cmp <(native_trace "${block[@]}" "$gauge" 2>&1) <(wine_trace "${block[@]}" "$gauge" 2>&1) 2>&1)
        line=$(sed -n 's/.* line \([0-9]*\).*/\1/p' <<<"$verdict")
        if [ -n "$line" ]; then
            echo "--- native, from step $first to the first line that differs"
            native_trace "${block[@]}" "$gauge" 2>&1 | sed -n "1,${line}p" | tail -n 60 | sed "s/^/    /"
            echo "--- wine, that line"
            wine_trace "${block[@]}" "$gauge" 2>&1 | sed -n "${line}p" | sed "s/^/    /"
        fi
        echo "    replay: zeltra-host trace --seed $seed --steps $last --from $first ${fpu[*]} $gauge"
    fi
done
echo "trace-diff: $runs runs, $total steps, $differing differing"
[ "$differing" = 0 ]
