#!/bin/bash
# run-fuzzers.sh FOLDER SECONDS [NAME...]: runs the fuzz targets built in
# FOLDER (every one, or the NAMEs given: mcp_values, cdu_sequence...) for
# SECONDS each, one after another. Each starts from its committed seeds in
# fuzz/corpus/NAME and from what earlier runs found (FOLDER/corpus/NAME, where
# new inputs go); a finding is written to FOLDER/findings/NAME-*, the whole
# output to FOLDER/logs/NAME.log. Prints one line per target; fails when any
# target found something.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
folder=$1
seconds=$2
shift 2
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for program in "$folder"/*_fuzzer; do
        [ -x "$program" ] && names+=("$(basename "$program" _fuzzer)")
    done
fi
if [ ${#names[@]} -eq 0 ]; then
    echo "run-fuzzers: no fuzz target in $folder (make sanitized builds them)" >&2
    exit 2
fi

mkdir -p "$folder/findings" "$folder/logs"
failed=0
for name in "${names[@]}"; do
    work=$folder/corpus/$name
    log=$folder/logs/$name.log
    mkdir -p "$work"
    # An input that runs for more than ten seconds is a hang, and a finding.
    # A kilobyte holds hundreds of operations: longer inputs only run slower.
    # A bitmap is kilobytes, and so are a module's resources.
    case $name in
        gau_resources|bitmap_folder) max_len=16384 ;;
        *) max_len=1024 ;;
    esac
    options=(-max_total_time="$seconds" -timeout=10 -max_len="$max_len" -print_final_stats=1
             -artifact_prefix="$folder/findings/$name-")
    case $name in
        mcp_*) options+=(-dict="$here/ndpassdata.dict") ;;
        scenario) options+=(-dict="$here/scenario.dict") ;;
    esac
    started=$(date +%s)
    "$folder/${name}_fuzzer" "${options[@]}" "$work" "$here/corpus/$name" >"$log" 2>&1
    status=$?
    elapsed=$(( $(date +%s) - started ))
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ $status -eq 0 ]; then
        result="no finding"
    else
        result="FINDING (exit $status): see $log"
        failed=1
        grep -E '^====|runtime error|ERROR|SUMMARY|Test unit written' "$log" >&2
    fi
    printf '%-13s %6ss %12s executions  %s\n' "$name" "$elapsed" "${runs:-?}" "$result"
done
exit $failed
