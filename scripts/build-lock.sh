#!/bin/sh
# build-lock.sh DIR WHAT COMMAND...: runs COMMAND holding the lock of the
# build folder DIR, so that builds into one folder take turns: make's in
# another terminal, the workbench's reload on save (host/system/build_lock.h)
# and this one. While another holds it, it says whom it waits for. WHAT says
# what this build is ("make run"), written into the lock with COMMAND's
# process id for a build that waits on it. The lock is util-linux's flock on
# DIR/build.lock: the system frees it however its holders end. COMMAND and
# what it starts hold it, so it is free once the last of them has ended.
set -eu
if [ "$#" -lt 3 ]; then
    echo "usage: build-lock.sh DIR WHAT COMMAND..." >&2
    exit 2
fi
dir=$1
what=$2
shift 2
mkdir -p "$dir"
lock=$dir/build.lock
exec 9<>"$lock"
if ! flock --nonblock 9; then
    holder=$(head -n 1 "$lock")
    echo "waiting for the build in $dir by ${holder:-another build}…" >&2
    flock 9
fi
printf '%s (pid %s)\n' "$what" "$$" >"$lock"
exec "$@"
