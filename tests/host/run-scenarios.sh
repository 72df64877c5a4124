#!/bin/bash
# run-scenarios.sh native|wine [BUILD] [--fpu B]: runs every scenario in scenarios/
# through the stand-in host, each in a process of its own, its key moments
# held against the approved pictures beside it (scenarios/<name>/), then the
# two-process exchange over "NDPassData" (scenarios/two-process/), then
# `render` of damaged bitmaps (tests/host/damaged-bitmaps/), then an approved
# picture made wrong on purpose (tests/host/approved-pictures/); under Wine
# last each picture compared with the native one of the same moment.
#   native  the native host and modules: BUILD/native/host/zeltra-host, BUILD/native
#   wine    the Windows host and the real deliverables under Wine:
#           BUILD/win32/host/zeltra-host.exe with BUILD/gau/*.gau, one persistent
#           wineserver for the whole batch (scripts/win32-env.sh); --fpu B runs
#           every call into a gauge at that x87 precision (24, 53 or 64 bits),
#           as the simulator's process may leave it, and writes the pictures
#           beside the others (wine-fpuB)
# Prints each scenario's failures and ends with "MODE-scenarios: N passed, N failed".
set -uo pipefail
usage="usage: run-scenarios.sh native|wine [BUILD] [--fpu 24|53|64]"
mode=${1:?$usage}
build=${2:-build}
fpu=() label=$mode
if [ $# -gt 2 ]; then
    if [ "$3" != --fpu ] || [ "$mode" != wine ] || ! [[ "${4:-}" =~ ^(24|53|64)$ ]]; then
        echo "$usage (--fpu with wine)" >&2
        exit 2
    fi
    fpu=(--fpu "$4") label=wine-fpu$4
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 2
passed=0 failed=0

case "$mode" in
native)
    host=("$build/native/host/zeltra-host")
    modules=$build/native
    # Blocks of this run's own, apart from the machine's "NDPassData"; each
    # goes with its last user, as on Windows.
    export ZELTRA_BLOCK_NAMESPACE=scenarios-$$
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
pictures=$build/scenario-pictures/$label
rm -rf "$pictures"

# run NAME SCENARIO [OPTION...]: one host run, its output kept; Wine's CRLF
# lines made plain. Options given override the defaults.
run() {
    "${host[@]}" run "$2" "${fpu[@]}" --module-dir "$modules" --output-dir "$pictures" "${@:3}" </dev/null 2>&1 |
        tr -d '\r'
    return "${PIPESTATUS[0]}"
}

indent() { sed 's/^/     /'; }

report() {   # report SCENARIO STATUS OUTPUT
    local closing; closing=$(tail -n 1 <<<"$3")
    if [ "$2" = 0 ]; then
        passed=$((passed + 1)); echo "ok   $1 ($closing)"
    else
        failed=$((failed + 1)); grep -v -e '^render ' -e '^wrote ' <<<"$3" | indent; echo "FAIL $1"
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

# The x87 precision each kind of call (a refresh, a click, install) runs a
# gauge at: what --fpu asks under Wine, the Windows host's own 64 bits
# without it, and none natively (tests/precision/fpu_probe).
if [ "$mode" = wine ]; then
    probe=$build/win32/tests/precision/fpu_probe/Zeltra.FpuProbe.gau bits=${fpu[1]:-64}
else
    probe=$build/native/tests/precision/fpu_probe/Zeltra.FpuProbe.so bits=--
fi
tmp=$(mktemp -d)
printf 'load %s\ninstall\nclick area 2\nupdate\n' "$(readlink -f "$probe")" >"$tmp/fpu.scn"
printf 'expect text %s "%s"\n' 1 "$bits" 2 "$bits" 3 "$bits" >>"$tmp/fpu.scn"
output=$(run fpu "$tmp/fpu.scn"); status=$?
rm -rf "$tmp"
report "gauge calls at the x87 precision $bits" $status "$output"

# A module whose bitmaps are damaged: `render` fails, naming the bitmap and
# why. Under Wine the .gau itself is damaged (damage_module.py); natively the
# bitmaps come from a folder, damaged alike.
damaged() {   # damaged HOW EXPECTED
    local dir output status
    dir=$(mktemp -d "$build/damaged-bitmaps.XXXXXX")
    if [ "$mode" = wine ]; then
        python3 tests/host/damaged-bitmaps/damage_module.py "$1" "$modules/Zeltra.MCP.gau" "$dir/Zeltra.MCP.gau"
        output=$(run "$1" tests/host/damaged-bitmaps/render.scn --module-dir "$dir" --output-dir "$dir")
    else
        tests/host/damaged-bitmaps/damage_folder.sh "$1" "$dir"
        output=$(run "$1" tests/host/damaged-bitmaps/render.scn --resource-dir "$dir" --output-dir "$dir")
    fi
    status=$?
    rm -rf "$dir"
    if [ "$status" != 0 ] && grep -qF "no picture of mcp: " <<<"$output" && grep -qF "$2" <<<"$output"; then
        passed=$((passed + 1)); echo "ok   damaged bitmaps, $1: render fails"
    else
        failed=$((failed + 1)); indent <<<"$output"
        echo "FAIL damaged bitmaps, $1: render must fail saying \"$2\""
    fi
}
if [ "$mode" = wine ]; then
    damaged zero-resources "has no bitmap resources"
    damaged zero-background "bitmap 0x1000: bitmap header"
    damaged lose-background "the background bitmap 0x1000 cannot be loaded from the module's resources"
else
    damaged zero-resources ".bmp: "
    damaged zero-background "bitmap_1000.bmp: "
    damaged lose-background "the background bitmap 0x1000 is missing"
fi

# An approved picture made wrong on purpose: the moment is approved, then a
# box of 4 x 3 pixels of its picture painted over. The moment must fail with
# that count and box, leave the picture taken and the difference where the
# message says, and --update-pictures must approve it again, saying what
# changed. Each build writes and reads the files itself.
wrong_picture() {
    local dir scenario approved taken difference output status problem=""
    dir=$(mktemp -d "$build/wrong-picture.XXXXXX")
    cp tests/host/approved-pictures/wrong-picture.scn "$dir/"
    scenario=$dir/wrong-picture.scn approved=$dir/wrong-picture/engaged.png
    taken=$dir/out/wrong-picture/engaged.taken.png difference=$dir/out/wrong-picture/engaged.difference.png
    local where="12 pixels differ from $approved, within x 300 to 303, y 40 to 42"
    output=$(run approve "$scenario" --output-dir "$dir/out" --update-pictures) &&
        python3 tests/host/approved-pictures/paint_pixels.py "$approved" 300 40 4 3 ||
        problem="the picture could not be approved and painted"
    if [ -z "$problem" ]; then
        output=$(run wrong "$scenario" --output-dir "$dir/out"); status=$?
        if [ "$status" = 0 ] ||
            ! grep -qxF "$scenario:8: picture engaged: $where; the picture taken: $taken, the differences in red: $difference" <<<"$output"; then
            problem="the painted picture must fail at line 8: picture engaged: $where; ..."
        elif [ ! -s "$taken" ] || [ ! -s "$difference" ]; then
            problem="the picture taken and the difference must be written where the message says"
        fi
    fi
    if [ -z "$problem" ]; then
        output=$(run approve-again "$scenario" --output-dir "$dir/out" --update-pictures)
        if ! grep -qxF "wrote $approved (changed: 12 pixels differ, within x 300 to 303, y 40 to 42)" <<<"$output" ||
            ! output=$(run held "$scenario" --output-dir "$dir/out") || [ -e "$taken" ]; then
            problem="--update-pictures must approve the picture again, say what changed, and the moment then hold"
        fi
    fi
    rm -rf "$dir"
    if [ -z "$problem" ]; then
        passed=$((passed + 1)); echo "ok   approved picture made wrong: fails with its pixel count, approved again"
    else
        failed=$((failed + 1)); indent <<<"$output"; echo "FAIL approved picture made wrong: $problem"
    fi
}
wrong_picture

# Every picture GDI drew under Wine against the native renderer's picture of
# the same moment (compare-pictures states the tolerance inside text boxes),
# and the comparison tells two moments apart.
if [ "$mode" = wine ]; then
    compare=$build/native/tests/host/render/compare-pictures native=$build/scenario-pictures/native
    native_list=$(cd "$native" 2>/dev/null && find . -name '*.png' | sort)
    wine_list=$(cd "$pictures" && find . -name '*.png' | sort)
    if [ -z "$native_list" ] || [ "$native_list" != "$wine_list" ]; then
        failed=$((failed + 1))
        echo "FAIL pictures: $native and $pictures must hold the same pictures (make test-scenarios makes the native ones)"
    fi
    for picture in $wine_list; do
        picture=${picture#./}
        if output=$("$compare" "$native/$picture" "$pictures/$picture" 2>&1); then
            passed=$((passed + 1)); echo "ok   picture $picture: GDI agrees with the native renderer"
        else
            failed=$((failed + 1)); indent <<<"$output"; echo "FAIL picture $picture"
        fi
    done
    if "$compare" "$native/fmc-before.png" "$pictures/fmc-after.png" >/dev/null 2>&1; then
        failed=$((failed + 1)); echo "FAIL pictures: fmc-before and fmc-after of the demonstration pass as alike"
    else
        passed=$((passed + 1)); echo "ok   pictures: two moments of the demonstration differ"
    fi
fi

echo "$label-scenarios: $passed passed, $failed failed"
[ "$failed" = 0 ]
