#!/bin/bash
# run-stages.sh STAGE...: runs each stage, a target of the Makefile, one after
# another: its name before it, its time after it, and at the end every stage's
# time and the whole. Stops at the first stage that fails. A stage's time
# holds whatever it built first. Called by make (MAKE names the program).
set -uo pipefail
make_program=${MAKE:-make}

milliseconds_now() { date +%s%3N; }
duration() {   # duration MILLISECONDS: "42.3 s" or "3 m 07 s"
    local ms=$1
    if [ "$ms" -lt 60000 ]; then
        printf '%d.%d s' $((ms / 1000)) $((ms % 1000 / 100))
    else
        printf '%d m %02d s' $((ms / 60000)) $((ms % 60000 / 1000))
    fi
}

summary=() ran=() failed=""
started=$(milliseconds_now)
for stage in "$@"; do
    echo "=== $stage"
    stage_started=$(milliseconds_now)
    "$make_program" --no-print-directory "$stage"
    status=$?
    elapsed=$(($(milliseconds_now) - stage_started))
    ran+=("$stage")
    if [ "$status" = 0 ]; then result=passed; else result=FAILED; fi
    echo "=== $stage: $result in $(duration "$elapsed")"
    summary+=("$(printf '  %-20s %10s  %s' "$stage" "$(duration "$elapsed")" "$result")")
    if [ "$status" != 0 ]; then
        failed=$stage
        break
    fi
done
# The stages after a failure, named as not run.
if [ -n "$failed" ]; then
    for stage in "${@:${#ran[@]}+1}"; do
        summary+=("$(printf '  %-20s %10s  %s' "$stage" - "not run")")
    done
fi

echo "=== stages"
printf '%s\n' "${summary[@]}"
printf '  %-20s %10s\n' whole "$(duration $(($(milliseconds_now) - started)))"
if [ -n "$failed" ]; then
    echo "stage $failed failed; rerun it alone with: make $failed"
    echo "stages: $((${#ran[@]} - 1)) passed, 1 failed, $(($# - ${#ran[@]})) skipped"
    exit 1
fi
echo "stages: $# passed, 0 failed"
