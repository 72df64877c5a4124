#!/bin/sh
# Runs shellcheck over every shell script in the tree: the tracked files named
# *.sh and those whose first line runs sh or bash. Fails on any finding; a
# check left out is disabled at its line, with the reason.
set -eu
cd "$(dirname "$0")/.."
if ! command -v shellcheck >/dev/null; then
    echo "check-shell: shellcheck not found (scripts/ensure-packages.sh format)" >&2
    exit 2
fi
git ls-files -z | xargs -0 awk 'FNR == 1 && (FILENAME ~ /\.sh$/ || /^#!.*[\/ ](ba)?sh( |$)/) { print FILENAME } { nextfile }' |
    tr '\n' '\0' | xargs -0 shellcheck --external-sources
