#!/bin/bash
# serve-lifecycle.sh HOST: the workbench's server ends in order at SIGINT or
# SIGTERM, while it starts or while it serves: exit status 0, its private
# folder and the blocks of its namespace gone, its hosts ended. A server
# killed with SIGKILL, its hosts with it, leaves its folder and blocks
# behind; the next server to start removes them. Each server takes a free
# port and keeps its private folder in a scratch folder of this test's.
set -uo pipefail
host=$1
scratch=$(mktemp -d)
export TMPDIR=$scratch
failed=0
servers=()
# shellcheck disable=SC2317  # the EXIT trap calls it
cleanup() {
    for pid in "${servers[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL $*"
    failed=1
}

# The server's children: its hosts (each leads a process group of its own).
children_of() {
    cat /proc/"$1"/task/*/children 2>/dev/null
}

# Starts a server; SERVER its pid, OUTPUT the file of what it prints.
start_server() {
    OUTPUT=$scratch/serve-$RANDOM.out
    "$host" serve --port 0 --no-reload >"$OUTPUT" 2>&1 &
    SERVER=$!
    servers+=("$SERVER")
}

# Waits (a minute at most) for the server to print its address, or its
# private folder to exist with "folder".
wait_for() {
    local what=$1
    for _ in $(seq 600); do
        case "$what" in
        address) grep -q '^Workbench: http' "$OUTPUT" && return 0 ;;
        folder) compgen -G "$scratch/zeltra-workbench-*" >/dev/null && return 0 ;;
        esac
        kill -0 "$SERVER" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Ends the server with the signal; it must exit 0 and leave nothing behind.
ends_in_order() {
    local signal=$1 moment=$2 hosts status
    hosts=$(children_of "$SERVER")
    kill -"$signal" "$SERVER"
    wait "$SERVER"
    status=$?
    [ "$status" = 0 ] || fail "SIG$signal $moment: exit status $status"
    if compgen -G "$scratch/zeltra-workbench-*" >/dev/null; then
        fail "SIG$signal $moment: its private folder is left"
    fi
    if compgen -G "/dev/shm/workbench-$SERVER*" >/dev/null; then
        fail "SIG$signal $moment: a block of its namespace is left"
    fi
    for child in $hosts; do
        kill -0 "$child" 2>/dev/null && fail "SIG$signal $moment: host $child still runs"
    done
}

start_server
wait_for address || fail "the server did not start: $(cat "$OUTPUT")"
ends_in_order TERM "while it serves"

start_server
wait_for folder || fail "the server made no private folder: $(cat "$OUTPUT")"
ends_in_order INT "while it starts"

# Killed, its hosts too: what it had is left...
start_server
wait_for address || fail "the server did not start: $(cat "$OUTPUT")"
killed=$SERVER
for child in $(children_of "$killed"); do kill -KILL "$child"; done
kill -KILL "$killed"
wait "$killed" 2>/dev/null
compgen -G "$scratch/zeltra-workbench-*" >/dev/null || fail "SIGKILL left no folder to remove"
compgen -G "/dev/shm/workbench-$killed.*" >/dev/null || fail "SIGKILL left no block to remove"
# ...until the next server starts.
start_server
wait_for address || fail "the next server did not start: $(cat "$OUTPUT")"
[ "$(compgen -G "$scratch/zeltra-workbench-*" | wc -l)" = 1 ] ||
    fail "the killed server's folder is still there"
compgen -G "/dev/shm/workbench-$killed.*" >/dev/null && fail "the killed server's block is still there"
ends_in_order TERM "after cleaning up"

[ "$failed" = 0 ] && echo "ok   the server's ends, in order and not"
exit "$failed"
