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
    echo "check-format: $formatter not found (scripts/ensure-packages.sh native)" >&2
    exit 2
fi

differing=0
for file in $(git ls-files -- "$@" | grep -E '\.(cpp|h)$'); do
    if ! "$formatter" --style=file "$file" | cmp -s - "$file"; then
        if [ "$fix" = yes ]; then
            "$formatter" --style=file -i "$file"
            echo "formatted: $file"
        else
            echo "$file"
            differing=$((differing + 1))
        fi
    fi
done
if [ "$differing" -gt 0 ]; then
    echo "check-format: $differing file(s) differ from .clang-format (--fix rewrites them)" >&2
    exit 1
fi
