#!/bin/bash
# ensure-packages.sh GROUP...: installs the Debian packages that the groups
# need (scripts/packages.sh lists them) when some are missing. As root it
# installs them all with one apt-get; otherwise it prints every missing
# package of every group and the one command line to run as root, and fails.
# The wine group also makes 32-bit programs run (scripts/win32-env.sh binfmt).
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=scripts/packages.sh
. "$here/packages.sh"

missing=() wine=no
for group in "$@"; do
    packages=$(group_packages "$group") || { echo "ensure-packages: unknown group $group" >&2; exit 2; }
    for package in $packages; do
        installed "$package" || missing+=("$package")
    done
    if [ "$group" = wine ]; then
        wine=yes
        # qemu-user where 32-bit programs need it, wine64 when asked for.
        extra=$("$here/win32-env.sh" extra-packages)
        for package in $extra; do missing+=("$package"); done
    fi
done
# A package named twice (nodejs in two groups) is installed once.
mapfile -t missing < <(printf '%s\n' ${missing[@]+"${missing[@]}"} | awk 'NF && !seen[$0]++')

add_i386=no
if [ "$wine" = yes ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    add_i386=yes
fi

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" != 0 ]; then
        command="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
        [ "$add_i386" = yes ] && command="dpkg --add-architecture i386 && $command"
        # A package from backports needs its source first, which this script adds.
        [[ "${missing[*]}" == *-backports* ]] && command="$0 $*"
        echo "ensure-packages: missing for $*: ${missing[*]}. Run as root:" >&2
        echo "  $command" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    update=no
    if [ "$wine" = yes ]; then
        [ "$add_i386" = yes ] && { dpkg --add-architecture i386; update=yes; }
        [ "$("$here/win32-env.sh" add-backports)" = added ] && update=yes
    fi
    log=${TMPDIR:-/tmp}/zeltra-apt.log
    install() { apt-get install -y -q --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}" >"$log" 2>&1; }
    # Lists may be missing or old on a fresh machine even when nothing else changed.
    if [ "$update" = yes ] || ! install; then
        apt-get update -q >/dev/null
        install || { tail -n 20 "$log" >&2; echo "ensure-packages: apt-get failed (log: $log)" >&2; exit 1; }
    fi
fi

if [ "$wine" = yes ]; then
    exec "$here/win32-env.sh" binfmt
fi
