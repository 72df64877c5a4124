#!/bin/bash
# ensure-packages.sh GROUP...: installs the Debian packages a build step needs
# when they are missing. As root it runs apt-get; otherwise it prints the one
# line to run and fails.
#   native  compilers, CMake, GoogleTest, Google Benchmark, libpng, FreeType, fonts, zip, Python (bitmap tests),
#           clang-format, the workbench's HTTP and JSON libraries
#   browser Chromium and Node.js with npm, for the workbench's browser tests
#   cross   the MinGW-w64 i686 cross compiler for the .gau deliverables
#   sanitize  clang with its sanitizer and libFuzzer run-times (make fuzz)
#   bench   valgrind, for the instruction counts of make bench
#   wine    32-bit Wine to run the deliverables (see scripts/win32-env.sh)
set -euo pipefail

packages_for() {
    case "$1" in
        native) echo "g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libfreetype-dev pkg-config fonts-liberation zip python3 libcpp-httplib-dev nlohmann-json3-dev clang-format" ;;
        # npm comes with Node.js where Node.js is not Debian's own; ask for it only when missing.
        browser) echo "chromium curl nodejs $(command -v npm >/dev/null || echo npm)" ;;
        cross) echo "g++-mingw-w64-i686-win32" ;;
        sanitize) echo "clang libclang-rt-14-dev" ;;
        bench) echo "valgrind" ;;
        wine) echo "" ;;   # handled by win32-env.sh, which needs i386 and backports
        *) echo "ensure-packages: unknown group $1" >&2; exit 2 ;;
    esac
}

installed() {
    dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q '^install ok installed$'
}

missing=()
for group in "$@"; do
    if [ "$group" = wine ]; then
        exec_wine=1
        continue
    fi
    for package in $(packages_for "$group"); do
        installed "$package" || missing+=("$package")
    done
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "Missing packages. Run as root:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/zeltra-apt.log 2>&1; then
        apt-get update -q >/dev/null
        apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/zeltra-apt.log 2>&1 ||
            { tail -n 20 /tmp/zeltra-apt.log >&2; exit 1; }
    fi
fi

if [ "${exec_wine:-0}" = 1 ]; then
    exec "$(dirname "$0")/win32-env.sh" setup
fi
