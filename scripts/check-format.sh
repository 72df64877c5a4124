#!/bin/sh
# Lists the C++ files that differ from what clang-format makes of them with
# the repository's .clang-format, and fails when there is one. With --fix it
# rewrites them instead. Files or folders given narrow the check:
#   scripts/check-format.sh                  every tracked .cpp and .h
#   scripts/check-format.sh mcp host/main.cpp
#   scripts/check-format.sh --fix cdu
set -eu
cd "$(dirname "$0")/.."

fix=no
if [ "${1:-}" = "--fix" ]; then
    fix=yes
    shift
fi
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null; then
    echo "check-format: $formatter not found (scripts/ensure-packages.sh format)" >&2
    exit 2
fi

# One clang-format for every file: its warnings name the files that differ.
differing=$(git ls-files -- "$@" | grep -E '\.(cpp|h)$' |
    xargs -r -d '\n' "$formatter" --style=file --dry-run 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
[ -z "$differing" ] && exit 0
if [ "$fix" = yes ]; then
    echo "$differing" | xargs -d '\n' "$formatter" --style=file -i
    echo "$differing" | sed 's/^/formatted: /'
    exit 0
fi
echo "$differing"
echo "check-format: $(echo "$differing" | wc -l) file(s) differ from .clang-format (--fix rewrites them)" >&2
exit 1
