#!/bin/bash
# output-survives-kill.sh HOST: what the host printed before it was killed
# reaches a pipe. The scenario prints a line, then waits on the shared block
# for bytes no one writes; the host is killed while it waits.
set -uo pipefail
host=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export ZELTRA_BLOCK_NAMESPACE=output-survives-kill-$$
printf 'echo "before the kill"\nwait block 0 "never written" 60\n' >"$folder/wait.scn"
{ timeout -s KILL 2 "$host" run "$folder/wait.scn" | cat >"$folder/output"; } 2>/dev/null
rm -f "/dev/shm/$ZELTRA_BLOCK_NAMESPACE.NDPassData"
if ! grep -qx "before the kill" "$folder/output"; then
    echo "the line printed before the kill was lost; the pipe got: $(cat "$folder/output")"
    exit 1
fi
