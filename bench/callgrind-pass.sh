#!/bin/bash
# callgrind-pass.sh [DRIVER] [FOLDER]: runs the fixed session of DRIVER
# (bench/callgrind_passes.cpp) under callgrind and prints, for each phase,
# the instructions executed per step (one pass, or one click):
#   all        everything, the driver's loop and value writes included
#   in gauge   inside the gauge module, with the C library it calls
#   formats    calls of the gauge's text formatter
# The figures do not depend on the machine's load, so they can be compared
# from one change to the next. The callgrind files stay in FOLDER.
set -euo pipefail
driver=${1:-build/bench/bench/callgrind_passes}
folder=${2:-$(mktemp -d)}
mkdir -p "$folder"
rm -f "$folder"/callgrind.out*

if ! command -v valgrind >/dev/null; then
    echo "callgrind-pass: valgrind is not installed" >&2
    exit 1
fi
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$folder/callgrind.out" \
    "$driver" >"$folder/phases.txt" 2>"$folder/valgrind.log" ||
    { cat "$folder/valgrind.log" >&2; exit 1; }

printf '%-36s %10s %10s %8s\n' phase all "in gauge" formats
# One dump per phase, numbered in the order the phases ran.
for ((part = 1; ; ++part)); do
    dump="$folder/callgrind.out.$part"
    [ -f "$dump" ] || break
    awk -v phases="$folder/phases.txt" '
        BEGIN { while ((getline line < phases) > 0) { split(line, f, " "); steps[f[2]] = f[3] } }
        # "(id) name" defines a compressed name, "(id)" refers to it.
        function named(text, table,   end, id, name) {
            if (substr(text, 1, 1) != "(") return text
            end = index(text, ")")
            id = substr(text, 2, end - 2)
            name = substr(text, end + 2)
            if (name != "") table[id] = name
            return table[id]
        }
        function gauge(object) { return object ~ /Zeltra\.(MCP|FMC)\.so$/ }
        function base(path) { sub(/.*\//, "", path); return path }
        function host(object) { return base(object) == program }
        /^cmd: / { program = base($2); next }
        /^desc: Trigger: Client Request: / { phase = $NF; next }
        /^totals:/ { total = $2; next }
        /^ob=/  { object = named(substr($0, 4), objects); next }
        /^cob=/ { calledObject = named(substr($0, 5), objects); next }
        /^fn=/  { named(substr($0, 4), functions); next }
        /^cfn=/ { calledFunction = named(substr($0, 5), functions); next }
        /^calls=/ { split(substr($0, 7), c, " "); calls = c[1]; pending = 1; next }
        /^[0-9+*-]/ {
            if (!pending) next
            callee = calledObject != "" ? calledObject : object
            # Calls into the gauge count whole; the host services it calls
            # back (the lean pass among them) are taken out again.
            if (!gauge(object) && gauge(callee)) inside += $NF
            if (gauge(object) && host(callee)) inside -= $NF
            if (calledFunction ~ /^formatText/) formats += calls
            pending = 0; calledObject = ""; calledFunction = ""
        }
        END {
            n = steps[phase]
            if (n == 0) { printf "%-36s (no step count)\n", phase; exit }
            printf "%-36s %10.0f %10.0f %8.2f\n", phase, total / n, inside / n, formats / n
        }' "$dump"
done
