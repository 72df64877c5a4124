#!/bin/sh
# ESLint over the workbench page (web/) and its browser tests (tests/browser/),
# with the pinned ESLint of tools/eslint (make test-format installs it with
# npm ci) and its configuration. Fails on any finding; arguments pass to ESLint
# (--fix rewrites what it can).
set -eu
cd "$(dirname "$0")/.."
eslint=tools/eslint/node_modules/.bin/eslint
if [ ! -x "$eslint" ]; then
    echo "check-javascript: $eslint not found (make eslint-packages installs it)" >&2
    exit 2
fi
"$eslint" --config tools/eslint/eslint.config.js "$@" web host/web tests/browser
