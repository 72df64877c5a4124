#!/bin/bash
# run-scenarios.sh native|wine [BUILD]: runs every scenario in scenarios/
# through the stand-in host, each in a process of its own, then the
# two-process exchange over "NDPassData" (scenarios/two-process/).
#   native  the native host and modules: BUILD/native/host/zeltra-host, BUILD/native
#   wine    the Windows host and the real deliverables under Wine:
#           BUILD/win32/host/zeltra-host.exe with BUILD/gau/*.gau, one persistent
#           wineserver for the whole batch (scripts/win32-env.sh)
# Prints each scenario's failures and ends with "MODE-scenarios: N passed, N failed".
set -uo pipefail
mode=${1:?usage: run-scenarios.sh native|wine [BUILD]}
build=${2:-build}
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
passed=0 failed=0

case "$mode" in
native)
    host=("$build/native/host/zeltra-host")
    modules=$build/native
    # Each run gets blocks of its own: natively "NDPassData" outlives its users.
    export ZELTRA_BLOCK_NAMESPACE=scenarios-$$
    trap 'rm -f /dev/shm/scenarios-$$.* /dev/shm/scenarios-$$-*' EXIT
    ;;
wine)
    host=(scripts/win32-env.sh run "$build/win32/host/zeltra-host.exe")
    modules=$build/gau
    scripts/win32-env.sh start || exit 1
    trap 'scripts/win32-env.sh stop' EXIT
    ;;
*)
    echo "run-scenarios: mode is native or wine, not $mode" >&2
    exit 2
    ;;
esac
pictures=$build/scenario-pictures/$mode

# run NAME SCENARIO: one host run, its output kept; Wine's CRLF lines made plain.
run() {
    "${host[@]}" run "$2" --module-dir "$modules" --output-dir "$pictures" </dev/null 2>&1 | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

report() {   # report SCENARIO STATUS OUTPUT
    local closing; closing=$(tail -n 1 <<<"$3")
    if [ "$2" = 0 ]; then
        passed=$((passed + 1)); echo "ok   $1 ($closing)"
    else
        failed=$((failed + 1)); grep -v -e '^render ' -e '^wrote ' <<<"$3" | sed 's/^/     /'; echo "FAIL $1"
    fi
}

for scenario in scenarios/*.scn; do
    output=$(run "$scenario" "$scenario"); status=$?
    report "$scenario" $status "$output"
done

# Two processes share the block: the panel with the MCP gauge, and a stand-in
# navigation display that has only the block. Either may start first.
panel=scenarios/two-process/panel.scn display=scenarios/two-process/display.scn
[ "$mode" = native ] && export ZELTRA_BLOCK_NAMESPACE=scenarios-$$-pair
tmp=$(mktemp -d)
run display "$display" >"$tmp/display" & display_pid=$!
run panel "$panel" >"$tmp/panel"; panel_status=$?
wait $display_pid; display_status=$?
report "$panel (with $display)" $panel_status "$(cat "$tmp/panel")"
report "$display (with $panel)" $display_status "$(cat "$tmp/display")"
rm -rf "$tmp"

echo "$mode-scenarios: $passed passed, $failed failed"
[ "$failed" = 0 ]
