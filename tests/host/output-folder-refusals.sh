#!/bin/bash
# output-folder-refusals.sh HOST: an output folder that takes no files
# (--output-dir of run and repl, the repl's --picture-dir) is refused before
# anything runs, with exit status 2 and a message naming the option, so no
# picture ever lands among the system's devices; a folder still to be made is
# made. A scenario that is a FIFO or a device is refused by run at once, and
# by serve --scenario before it starts anything.
set -uo pipefail
host=$1
folder=$(mktemp -d)
name=zeltra-output-folder-test-$$
trap 'rm -rf "$folder" "/dev/shm/$name"; rm -f "/dev/$name.png" "/dev/$name.boxes"' EXIT
export ZELTRA_BLOCK_NAMESPACE=output-folder-refusals-$$
printf 'load mcp\ninstall\nrender %s.png\n' "$name" >"$folder/render.scn"
mkfifo "$folder/fifo" "$folder/fifo.scn"
failed=0

# answers WHAT STATUS MESSAGE COMMAND...: the command ends with that status
# and prints the message (a run that hangs is ended after a minute).
answers() {
    local what=$1 wanted=$2 message=$3 output status
    shift 3
    output=$(timeout -s KILL 60 "$@" </dev/null 2>&1)
    status=$?
    if [ "$status" != "$wanted" ] || ! grep -qF -- "$message" <<<"$output"; then
        echo "FAIL $what: status $wanted and \"$message\" wanted; status $status, output:"
        printf '%s\n' "$output"
        failed=1
    fi
}
devices="a folder of the system's devices (/dev), which takes no files"
render=("$host" run "$folder/render.scn")
answers "run --output-dir /dev" 2 "zeltra-host: --output-dir /dev: $devices" \
    "${render[@]}" --output-dir /dev
answers "run --output-dir below /dev" 2 "zeltra-host: --output-dir /dev/shm/$name: $devices" \
    "${render[@]}" --output-dir "/dev/shm/$name"
answers "run --output-dir /proc" 2 \
    "zeltra-host: --output-dir /proc: a folder of the system's processes (/proc), which takes no files" \
    "${render[@]}" --output-dir /proc
answers "run --output-dir a FIFO" 2 "zeltra-host: --output-dir $folder/fifo: a FIFO, not a folder" \
    "${render[@]}" --output-dir "$folder/fifo"
answers "repl --output-dir /sys" 2 \
    "zeltra-host: --output-dir /sys: a folder of the kernel's objects (/sys), which takes no files" \
    "$host" repl --output-dir /sys
answers "repl --picture-dir /dev" 2 "zeltra-host: --picture-dir /dev: $devices" \
    "$host" repl --picture-dir /dev
answers "run of a FIFO" 1 "cannot read the scenario $folder/fifo.scn: a FIFO, not a regular file" \
    "$host" run "$folder/fifo.scn"
answers "run of /dev/zero" 1 "cannot read the scenario /dev/zero: a device, not a regular file" \
    "$host" run /dev/zero
# The workbench's player refuses them too, before anything starts.
answers "serve --scenario a FIFO" 2 "$folder/fifo.scn: a FIFO, not a regular file" \
    "$host" serve --port 0 --no-reload --scenario "$folder/fifo.scn:3"
answers "serve --scenario /dev/zero" 2 "/dev/zero: a device, not a regular file" \
    "$host" serve --port 0 --no-reload --scenario /dev/zero
answers "run --output-dir still to be made" 0 "wrote $folder/new/deeper/$name.png" \
    "${render[@]}" --output-dir "$folder/new/deeper"
if [ -e "/dev/$name.png" ] || [ -e "/dev/shm/$name" ]; then
    echo "FAIL a picture was written among the system's devices"
    failed=1
fi
exit $failed
