#!/bin/bash
# run-scenarios.sh [BUILD]: runs every scenario twice, on the native host
# (BUILD/native) and on the WebAssembly build under Node (BUILD/wasm), and holds
# the second's report to the first's: its standard output and its standard
# error line for line, and its exit status, then the files each wrote byte for
# byte. Each run has a folder of its own, BUILD/web-scenarios/native|wasm/NAME,
# where it writes and, for a case that needs them, finds its inputs; that
# folder's path is the one thing the two reports may differ in, and is written
# as OUTPUT in both before they are compared. Beside scenarios/*.scn it takes
# the cases of tests/host/run-scenarios.sh that are meant to fail (damaged
# bitmaps, an approved picture made wrong), so that failure reports are held
# too. Left out: the two-process exchange, since the WebAssembly host's block
# lives in its own memory and no second process can reach it, and the x87
# probe, a native gauge only. Prints each case, a difference as a unified diff,
# and ends with "web-scenarios: N passed, N failed".
set -uo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 2
work=$build/web-scenarios
rm -rf "$work"
mkdir -p "$work/native" "$work/wasm"
# The native host's blocks kept apart from the machine's "NDPassData".
export ZELTRA_BLOCK_NAMESPACE=web-scenarios-$$
passed=0 failed=0

indent() { sed 's/^/     /'; }

# host BUILD-NAME ARGUMENT...: one run of that build's host, with its modules.
# Node's experimental fetch breaks the loader emscripten writes: it is turned off.
host() {
    case "$1" in
        native) "$build/native/host/zeltra-host" "${@:2}" --module-dir "$build/native" ;;
        wasm) node --no-experimental-fetch "$build/wasm/host/zeltra-host.js" "${@:2}" --module-dir "$build/wasm" ;;
    esac
}

# same_text NAME WHICH: the two builds' WHICH (stdout or stderr) of run NAME,
# each with its own folder written as OUTPUT, compared; a difference shown.
same_text() {
    local name=$1 which=$2 side
    for side in native wasm; do
        local folder=$work/$side/$name
        local pattern; pattern=$(printf '%s' "$folder" | sed 's/[][\.*^$|]/\\&/g')
        # A failed run ends with the command that opens it in the workbench:
        # the native host's names the make target and a free port, which a
        # host under Node can neither run nor look for. The scenario and line
        # it opens at are held; the command before them is not.
        sed -e "s|$pattern|OUTPUT|g" \
            -e 's/^\(to step to the first failure in the workbench: \).*[ =]\([^ =]*:[0-9][0-9]*\)$/\1COMMAND \2/' \
            "$work/$side/$name.$which" >"$work/$side/$name.$which.compared"
    done
    diff -u --label "native $which" --label "wasm $which" \
        "$work/native/$name.$which.compared" "$work/wasm/$name.$which.compared" >"$work/$name.$which.diff" && return 0
    indent <"$work/$name.$which.diff"
    return 1
}

# run_both NAME WHAT ARGUMENT...: the host run with ARGUMENTs on both builds, in
# NAME's own folder: an argument's "{}" names that folder. Then each report,
# the exit statuses and the files under the folders are compared; WHAT names
# the run in what it prints.
run_both() {
    local name=$1 what=$2 side problem=""
    shift 2
    for side in native wasm; do
        local folder=$work/$side/$name
        mkdir -p "$folder"
        host "$side" "${@//\{\}/$folder}" </dev/null >"$work/$side/$name.stdout" 2>"$work/$side/$name.stderr"
        echo $? >"$work/$side/$name.status"
    done
    same_text "$name" stdout || problem="its standard output differs"
    same_text "$name" stderr || problem="${problem:+$problem; }its standard error differs"
    local native_status wasm_status
    native_status=$(cat "$work/native/$name.status") wasm_status=$(cat "$work/wasm/$name.status")
    [ "$native_status" = "$wasm_status" ] ||
        problem="${problem:+$problem; }it ends with status $wasm_status, the native host with $native_status"
    if ! written=$(diff -r -q "$work/native/$name" "$work/wasm/$name" 2>&1); then
        indent <<<"$written"
        problem="${problem:+$problem; }the files it wrote differ"
    fi
    if [ -z "$problem" ]; then
        passed=$((passed + 1)); echo "ok   $what (status $native_status, as natively)"
    else
        failed=$((failed + 1)); echo "FAIL $what: $problem"
    fi
}

# Either side's folder gets what a case reads before it runs: run_both's folders.
prepare() {   # prepare NAME COMMAND...: COMMAND run once for each side, "{}" its folder
    local name=$1 side
    shift
    for side in native wasm; do
        mkdir -p "$work/$side/$name"
        "${@//\{\}/$work/$side/$name}" || { echo "web-scenarios: could not prepare $name" >&2; exit 2; }
    done
}

for scenario in scenarios/*.scn; do
    run_both "$(basename "$scenario" .scn)" "$scenario" run "$scenario" --output-dir "{}"
done

# A module's bitmaps damaged three ways, read from a folder of copies: render fails, naming the bitmap.
for how in zero-resources zero-background lose-background; do
    prepare "damaged-$how" tests/host/damaged-bitmaps/damage_folder.sh "$how" "{}/bitmaps"
    run_both "damaged-$how" "damaged bitmaps, $how" run tests/host/damaged-bitmaps/render.scn --resource-dir "{}/bitmaps" --output-dir "{}/out"
done

# An approved picture made wrong on purpose, step by step as the native stage
# takes it: approved, a box of it painted over, the moment failing, approved
# again, then holding. Each side's copy of the scenario is in its own folder.
name=wrong-picture
prepare "$name" cp tests/host/approved-pictures/wrong-picture.scn "{}/"
scenario="{}/wrong-picture.scn"
step() {   # step WHAT OPTION...
    run_both "$name" "approved picture made wrong: $1" run "$scenario" --output-dir "{}/out" "${@:2}"
}
step approved --update-pictures
prepare "$name" python3 tests/host/approved-pictures/paint_pixels.py "{}/wrong-picture/engaged.png" 300 40 4 3
step "painted, fails"
step "approved again" --update-pictures
step held

echo "web-scenarios: $passed passed, $failed failed"
[ "$failed" = 0 ]
