#!/bin/bash
# run-browser-tests.sh native|wine [BUILD] [test|bench] [ARGUMENT...]: starts
# the workbench (zeltra-host serve, with --wine on the real .gau files), runs
# the Playwright tests in tests/browser against it with Debian's chromium
# (the arguments after test go to Playwright: --grep and a test's name, say,
# or --repeat-each 3), or with bench the timings of bench.js, and stops it.
# Screenshots go to BUILD/browser-tests/MODE/. The workbench listens on
# WORKBENCH_TEST_PORT (8141 natively, 8142 under Wine). Natively a second
# workbench serves a copy of the source tree (reload-tree.sh) on
# RELOAD_TEST_PORT (the first's + 20) for the tests and figures of reload on
# save; when every test runs, a third, on the first's port + 10, takes half
# of the page's tests; with bench, the floor's trivial server listens on the
# first's port + 40.
set -uo pipefail
mode=${1:?usage: run-browser-tests.sh native|wine [BUILD] [test|bench] [ARGUMENT...]}
build=${2:-build}
job=${3:-test}
playwright_arguments=("${@:4}")
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 2
build=$(readlink -m "$build")
host=$build/native/host/zeltra-host
export SCREENSHOT_DIR=$build/browser-tests/$mode
[ "$job" = bench ] && SCREENSHOT_DIR=$build/browser-bench/$mode
rm -rf "$SCREENSHOT_DIR"
mkdir -p "$SCREENSHOT_DIR"

case "$mode" in
native)
    port=${WORKBENCH_TEST_PORT:-8141}
    # Reload on save is tested on a copy of the tree (below): an edit in the
    # checkout while the tests run reloads nothing under them.
    serve=(--port "$port" --no-reload)
    # The workbench has a block of its own; the replay in another process
    # gets one apart from the machine's "NDPassData".
    export ZELTRA_BLOCK_NAMESPACE=browser-$$
    export REPLAY_COMMAND="[\"$host\"]"
    export REPLAY_ARGUMENTS="[\"--output-dir\", \"$SCREENSHOT_DIR\"]"
    # A stopped host is declared not answering after 2 s, not 5: the tests
    # of one wait for that (the tests read the figure here too).
    export ZELTRA_ANSWER_LIMIT_MS=2000
    ;;
wine)
    port=${WORKBENCH_TEST_PORT:-8142}
    serve=(--wine --port "$port" --no-reload)
    export REPLAY_COMMAND="[\"$root/scripts/win32-env.sh\", \"run\", \"$build/win32/host/zeltra-host.exe\"]"
    export REPLAY_ARGUMENTS="[\"--module-dir\", \"$build/gau\", \"--output-dir\", \"$SCREENSHOT_DIR\"]"
    ;;
*)
    echo "run-browser-tests: mode is native or wine, not $mode" >&2
    exit 2
    ;;
esac

# The scenario player opens its tests' fixture at its first failure
# (scenario-at-start.js checks it), and lists the fixture's folder, so that
# each player test opens the fixture afresh by name.
player_fixture=tests/browser/player/fails-a-picture.scn
player_line=10
serve+=(--scenario "$player_fixture:$player_line" --scenario-dir "$(dirname "$player_fixture")")
"$host" serve "${serve[@]}" >"$SCREENSHOT_DIR/serve.log" 2>&1 &
server=$!
export WORKBENCH_PID=$server
# Natively, all the tests asked for: their two halves on two workbenches
# (playwright.config.js), the second on the port 10 above, with a block and
# a folder of screenshots of its own.
second=
if [ "$mode" = native ] && [ "$job" = test ] && [ ${#playwright_arguments[@]} = 0 ]; then
    second_port=$((port + 10))
    second_shots=$SCREENSHOT_DIR/second-half
    mkdir -p "$second_shots"
    serve_second=("${serve[@]}")
    serve_second[1]=$second_port
    ZELTRA_BLOCK_NAMESPACE=browser-second-$$ "$host" serve "${serve_second[@]}" \
        >"$second_shots/serve.log" 2>&1 &
    second=$!
fi
# shellcheck disable=SC2317  # the EXIT trap calls it
stop_server() {
    kill -INT "$server" ${second:+"$second"} 2>/dev/null
    wait "$server" ${second:+"$second"} 2>/dev/null
}
trap stop_server EXIT

# The copy of the tree that the reload tests edit, served with its own build.
reloader=
if [ "$mode" = native ]; then
    read -r reload_source reload_build < <("$root/tests/browser/reload-tree.sh" "$build") ||
        { echo "$mode-browser: the copy of the tree does not build"; exit 1; }
    reload_port=${RELOAD_TEST_PORT:-$((port + 20))}
    ZELTRA_BLOCK_NAMESPACE=browser-reload-$$ env -u ZELTRA_ANSWER_LIMIT_MS "$host" serve --port "$reload_port" \
        --source-dir "$reload_source" --build-dir "$reload_build" \
        >"$SCREENSHOT_DIR/serve-reload.log" 2>&1 &
    reloader=$!
    export RELOAD_PID=$reloader
    export RELOAD_URL=http://127.0.0.1:$reload_port
    export RELOAD_SOURCE=$reload_source
fi
# shellcheck disable=SC2317  # the EXIT trap calls it
stop_servers() {
    stop_server
    if [ -n "$reloader" ]; then
        kill -INT "$reloader" 2>/dev/null
        wait "$reloader" 2>/dev/null
    fi
}
trap stop_servers EXIT

export WORKBENCH_URL=http://127.0.0.1:$port
export WORKBENCH_MODE=$mode
# wait_for URL PID LOG WHAT: asks URL every 50 ms (for up to 300 s) until
# the server answers; one that ended shows its log and stops the tests.
# Under Wine the first answer waits for Wine to start; natively a server
# answers within a tenth of a second.
wait_for() {
    for _ in $(seq 1 6000); do
        curl -sf "$1/api/state" >/dev/null 2>&1 && return 0
        kill -0 "$2" 2>/dev/null || { cat "$3" >&2; echo "$mode-browser: $4 did not start"; exit 1; }
        sleep 0.05
    done
}
wait_for "$WORKBENCH_URL" "$server" "$SCREENSHOT_DIR/serve.log" "the workbench"
if [ -n "$reloader" ]; then
    wait_for "$RELOAD_URL" "$reloader" "$SCREENSHOT_DIR/serve-reload.log" "the workbench on the copy"
fi

# A second workbench on the busy port stops at once, naming the option.
if [ "$job" = test ]; then
    busy=$("$host" serve --port "$port" 2>&1 </dev/null); busy_status=$?
    if [ $busy_status = 1 ] && grep -q -- "--port" <<<"$busy"; then
        echo "ok   a busy port: $busy"
    else
        echo "FAIL a busy port: status $busy_status: $busy"; exit 1
    fi
fi

cd tests/browser || exit 2
# Before any test opens another scenario: the one serve --scenario opened.
if [ "$job" = test ]; then
    node scenario-at-start.js "$player_fixture" "$player_line" ||
        { tail -n 20 "$SCREENSHOT_DIR/serve.log"; exit 1; }
fi
if [ "$job" = bench ]; then
    node bench.js || exit 1
    echo "A click against the floor, in chromium:"
    node floor-bench.js || exit 1
    if [ "$mode" = native ]; then
        echo "A day's work, in chromium:"
        node soak.js || exit 1
    fi
    if [ -n "$reloader" ]; then
        echo "Reload on save, in chromium:"
        node reload-bench.js || exit 1
    fi
    exit 0
fi
playwright=(node node_modules/@playwright/test/cli.js test --config playwright.config.js)
if [ -n "$second" ]; then
    wait_for "http://127.0.0.1:$second_port" "$second" "$second_shots/serve.log" "the second workbench"
    BROWSER_TESTS_HALF=second WORKBENCH_URL=http://127.0.0.1:$second_port WORKBENCH_PID=$second \
        SCREENSHOT_DIR=$second_shots ZELTRA_BLOCK_NAMESPACE=browser-second-$$ \
        "${playwright[@]}" >"$second_shots/tests.log" 2>&1 &
    second_tests=$!
    BROWSER_TESTS_HALF=first "${playwright[@]}"
    status=$?
    wait "$second_tests"
    second_status=$?
    echo "The second half, on its own workbench:"
    cat "$second_shots/tests.log"
    [ $status = 0 ] && status=$second_status
else
    "${playwright[@]}" "${playwright_arguments[@]}"
    status=$?
fi
echo "$mode-browser: $([ $status = 0 ] && echo passed || echo FAILED)"
exit $status
