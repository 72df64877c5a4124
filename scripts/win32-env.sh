#!/bin/bash
# win32-env.sh: runs the 32-bit Windows build of the stand-in host (and with it the real .gau
# files) under Wine on Debian 12 x86_64. Where the kernel cannot run 32-bit programs, 32-bit
# Wine runs through qemu-i386 (from bookworm-backports: bookworm's own qemu 7.2 takes about a
# minute per Wine process) registered in binfmt_misc.
#
# Sub-commands (all idempotent; `setup` needs root):
#   setup              the packages (scripts/ensure-packages.sh wine: i386 multiarch, wine32 and
#                      where needed qemu-user), then binfmt
#   extra-packages     the missing packages the wine group needs here beyond its list: qemu-user, wine64
#   add-backports      add bookworm-backports to apt's sources when its qemu-user is needed
#   binfmt             make 32-bit ELF executable: nothing if native, else register qemu-i386
#   prefix             create (or reuse) the cached Wine prefix under build/
#   start              start one persistent wineserver for the prefix and boot it (for a batch of runs)
#   run EXE [ARGS...]  run EXE; its stdout/stderr pass through; exit status = its exit code & 0xff
#   stop               stop the wineserver of OUR prefix only (wineserver -k with our WINEPREFIX)
#   session DIR        make DIR a Wine session of its own, for programs that must not share named
#                      objects (a mapping's name) with the cached prefix's: a copy of its registry
#                      and its drive C:, made in a moment; start, run and stop it with
#                      WIN32ENV_PREFIX=DIR, then remove DIR
#   env                print `export ...` lines (eval "$(win32-env.sh env)") to call wine directly
#   status             show what is installed/registered/running
#
# Knobs (environment):
#   WIN32ENV_PREFIX   Wine prefix to use/cache   (default: <repository>/build/wineprefix-$WIN32ENV_ARCH)
#   WIN32ENV_ARCH     win32 (default: fewest packages, 590 MB prefix, everything 32-bit under qemu)
#                     win64 (also installs wine64: native 64-bit wineserver and services, 1.3 GB prefix,
#                            server boot ~2 s instead of ~4 s; our 32-bit programs still run under qemu)
#   WIN32ENV_WINEDBG  1 = keep winedbg crash backtraces (default 0: a crash just ends the process)
#   WIN32ENV_SLOW_QEMU 1 = accept bookworm's qemu 7.2 (about 100 times slower for Wine)
#   WINEDEBUG         default -all
#   WIN32ENV_LINGER   seconds the server started by `start` stays after its last program ends
#                     (default: until `stop`)
#
# Costs measured on a 2-core machine: packages ~1 min once, prefix ~20 s once (then cached),
# start ~4-6 s, each run ~0.3-0.5 s while the persistent server is up, stop ~1 s.
set -euo pipefail

SELF=$(readlink -f "${BASH_SOURCE[0]}")
HERE=$(dirname "$SELF")
ARCH=${WIN32ENV_ARCH:-win32}
case "$ARCH" in win32|win64) ;; *) echo "WIN32ENV_ARCH must be win32 or win64" >&2; exit 2;; esac
ROOT=$(dirname "$HERE")
PREFIX=$(readlink -m "${WIN32ENV_PREFIX:-$ROOT/build/wineprefix-$ARCH}")
export WIN32ENV_PREFIX="$PREFIX" WIN32ENV_ARCH="$ARCH"     # nested calls (other cwd) use the same prefix
BINFMT=/proc/sys/fs/binfmt_misc
QEMU=/usr/bin/qemu-i386
# binfmt_misc rule for i386 ELF executables/shared objects (same magic/mask as Debian's qemu-user-binfmt).
# Flag F: the kernel opens the interpreter now, so it also works in chroots/containers/other mount namespaces.
BINFMT_RULE=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$QEMU"':F'
STAMP=/run/win32-env-binfmt.stamp        # inode of the qemu binary we registered (F keeps the OLD file open)

log() { echo "win32-env: $*" >&2; }
die() { echo "win32-env: ERROR: $*" >&2; exit 1; }
now_ms() { date +%s%3N; }

# ---------------------------------------------------------------------------------------------
# Wine environment used for every wine call
wine_env() {
    export WINEPREFIX="$PREFIX" WINEARCH="$ARCH"
    export WINEDEBUG="${WINEDEBUG:--all}"                 # no fixme/err chatter on stderr
    # mscoree,mshtml= : never offer to install Mono/Gecko (no prompts, no downloads)
    # winemenubuilder.exe=d : no .desktop/menu files written into $HOME
    # winedbg.exe=d : an unhandled exception ends the process at once (exit code = NTSTATUS & 0xff)
    local o="mscoree,mshtml=;winemenubuilder.exe=d"
    [ "${WIN32ENV_WINEDBG:-0}" = 1 ] || o="$o;winedbg.exe=d"
    case "${WINEDLLOVERRIDES:-}" in
        *winemenubuilder.exe=d*) ;;                        # already set up (nested call)
        *) export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}$o" ;;
    esac
    if [ "$ARCH" = win64 ]; then WINE_BOOT=/usr/lib/wine/wine64; else WINE_BOOT=/usr/lib/wine/wine; fi
    WINE=/usr/lib/wine/wine                            # 32-bit loader: runs our i386 PE files
    # /usr/bin/wineserver (Debian wrapper) prefers the native wineserver64 when wine64 is installed
    WINESERVER_BIN=/usr/bin/wineserver
}

# ---------------------------------------------------------------------------------------------
# packages: the wine group of scripts/packages.sh, installed by scripts/ensure-packages.sh,
# with what this machine and the knobs add to it
# shellcheck source=scripts/packages.sh
. "$HERE/packages.sh"
codename() { ( . /etc/os-release; echo "${VERSION_CODENAME:-unknown}" ); }
qemu_fast_enough() {   # qemu >= 8.1 replaced the per-page flag table that makes Wine's mmaps crawl
    local v; v=$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null) || return 1
    dpkg --compare-versions "$v" ge 1:8.1
}
# bookworm's qemu-user 7.2 spends ~45 s of CPU per Wine process start (page_find_alloc /
# mmap_find_vma); bookworm-backports has qemu-user 10 (static binaries, no extra deps).
backports_qemu() { [ "$(codename)" = bookworm ] && [ "${WIN32ENV_SLOW_QEMU:-0}" != 1 ]; }

cmd_extra_packages() {   # the missing packages beyond the wine group: wine64, a qemu-user
    local extra=()
    [ "$ARCH" = win64 ] && ! installed wine64 && extra+=(wine64)
    if ! native_i386; then
        if backports_qemu; then qemu_fast_enough || extra+=(qemu-user/bookworm-backports)
        else installed qemu-user || extra+=(qemu-user); fi
    fi
    echo "${extra[*]}"
}

cmd_add_backports() {   # root: adds bookworm-backports when the qemu-user needs it; prints "added"
    if native_i386 || ! backports_qemu || qemu_fast_enough; then return 0; fi
    grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
    cat > /etc/apt/sources.list.d/win32env-bookworm-backports.sources <<'SOURCES'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    echo added
}

# ---------------------------------------------------------------------------------------------
# binfmt
# 96-byte static i386 ELF: mov ebx,42; mov eax,1; int 0x80  (exit status 42). No compiler needed.
tiny_elf() {
    printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xbb\x2a\x00\x00\x00\xb8\x01\x00\x00\x00\xcd\x80' > "$1"
    chmod +x "$1"
}
i386_runs() {   # does a 32-bit ELF execute at all (natively or through some binfmt handler)?
    # written next to the prefix (the build dir), not /tmp: /tmp may be mounted noexec
    local d f rc=0; d=$(dirname "$PREFIX"); mkdir -p "$d"; f=$(mktemp "$d/.win32-env-elf.XXXXXX"); tiny_elf "$f"
    ( exec "$f" ) 2>/dev/null || rc=$?; rm -f "$f"; [ $rc = 42 ]
}
i386_entries() {   # names of enabled binfmt entries that would catch i386 ELF files
    [ -e "$BINFMT/status" ] || return 0
    local e
    for e in "$BINFMT"/*; do
        case "${e##*/}" in register|status) continue;; esac
        grep -qx enabled "$e" 2>/dev/null || continue
        grep -q '^magic 7f454c4601010100000000000000000002000300' "$e" 2>/dev/null && echo "${e##*/}"
    done
    return 0
}
native_i386() {   # 32-bit ELF runs without any binfmt handler (kernel has IA32 emulation)
    [ -z "$(i386_entries)" ] && i386_runs
}

cmd_binfmt() {
    if [ -z "$(i386_entries)" ] && i386_runs; then
        log "binfmt: 32-bit ELF runs natively, qemu not needed"; return 0
    fi
    [ -x "$QEMU" ] || die "binfmt: $QEMU missing (run: $0 setup)"
    if [ ! -e "$BINFMT/register" ]; then
        [ "$(id -u)" = 0 ] || die "binfmt: binfmt_misc not mounted and not root"
        mount -t binfmt_misc binfmt_misc "$BINFMT" 2>/dev/null || die \
"binfmt: cannot mount binfmt_misc at $BINFMT (unprivileged container?). 32-bit ELF cannot run here.
  Fix on the HOST (once per boot, as root): mount -t binfmt_misc binfmt_misc $BINFMT &&
  printf '%s' '$BINFMT_RULE' > $BINFMT/register   -- flag F makes it work inside containers too."
    fi
    local ino cur=""; ino=$(stat -L -c %d:%i "$QEMU")
    [ -r "$STAMP" ] && cur=$(cat "$STAMP")
    if [ -e "$BINFMT/qemu-i386" ]; then
        if grep -qx "interpreter $QEMU" "$BINFMT/qemu-i386" && grep -q '^flags: .*F' "$BINFMT/qemu-i386" \
           && grep -qx enabled "$BINFMT/qemu-i386" && [ "$cur" = "$ino" ] && i386_runs; then
            log "binfmt: qemu-i386 already registered (current $QEMU)"; return 0
        fi
        # registered by someone else, disabled, or F-pinned to an older qemu binary (e.g. 7.2 before
        # an upgrade): re-register. New i386 execs fail for a few ms in between.
        log "binfmt: re-registering qemu-i386 (stale or foreign entry)"
        echo -1 > "$BINFMT/qemu-i386"
    fi
    printf '%s' "$BINFMT_RULE" > "$BINFMT/register" || die "binfmt: register failed"
    echo "$ino" > "$STAMP" 2>/dev/null || true
    local other; other=$(i386_entries | grep -vx qemu-i386 || true)
    [ -n "$other" ] && log "binfmt: note: other i386 entries exist (ours is newer, so it wins): $other"
    i386_runs || die "binfmt: registered, but the 32-bit test ELF still does not run"
    log "binfmt: registered qemu-i386 -> $QEMU (flags F)"
}

# ---------------------------------------------------------------------------------------------
# wine prefix and server
server_running() {   # is a wineserver up for OUR prefix? `wineserver -k0` = signal 0: probe, kills nothing
    [ -f "$PREFIX/system.reg" ] || return 1
    WINEPREFIX="$PREFIX" "$WINESERVER_BIN" -k0 2>/dev/null
}
prefix_current() {   # prefix exists and matches the installed wine (else wine would run wineboot --update)
    [ -f "$PREFIX/system.reg" ] && [ -f "$PREFIX/.update-timestamp" ] || return 1
    # wine writes "<mtime of wine.inf>\r\n"; a mismatch would trigger a slow `wineboot --update`
    [ "$(tr -d '\r\n' < "$PREFIX/.update-timestamp")" = "$(stat -c %Y /usr/share/wine/wine.inf)" ] || return 1
    grep -q "^#arch=$ARCH" "$PREFIX/system.reg"
}
cmd_prefix() {
    wine_env
    [ -x "$WINE" ] || die "wine32 not installed (run: $0 setup)"
    mkdir -p "$(dirname "$PREFIX")"
    # one creator at a time; fd 9 is closed for every wine process so that no (persistent)
    # wineserver or service inherits and keeps holding the lock
    ( flock 9 || exit 1; create_prefix_locked ) 9>"$PREFIX.lock"
}
create_prefix_locked() {
    if prefix_current; then log "prefix: reusing $PREFIX"; return 0; fi
    if [ -f "$PREFIX/system.reg" ] && ! grep -q "^#arch=$ARCH" "$PREFIX/system.reg"; then
        log "prefix: $PREFIX has another arch, recreating"; rm -rf "$PREFIX"
    fi
    local t was_running=0
    t=$(now_ms)
    server_running 9>&- && was_running=1
    # explicit `wineboot --init` (not "first run creates it"): under a slow emulator the first
    # process of a new prefix can time out waiting and die with "could not load kernel32.dll"
    "$WINE_BOOT" wineboot.exe --init </dev/null >/dev/null 2>&1 9>&- || die "prefix: wineboot --init failed"
    [ $was_running = 1 ] || "$WINESERVER_BIN" -w 9>&-   # flush registry to disk, let services exit
    prefix_current || die "prefix: $PREFIX not complete after wineboot"
    log "prefix: created $PREFIX in $(( $(now_ms) - t )) ms ($(du -sh "$PREFIX" | cut -f1))"
}
cmd_start() {
    cmd_prefix; wine_env
    local mark="$PREFIX/.win32env-persistent-server"
    if server_running; then
        if [ -e "$mark" ]; then log "start: persistent wineserver already running for $PREFIX"; return 0; fi
        # a transient server (Debian's wrapper starts it with -p0: it exits right after its last
        # client) is still winding down from an earlier `run`: let it go, then start a persistent one
        timeout 60 "$WINESERVER_BIN" -w 2>/dev/null || true
    fi
    local t
    t=$(now_ms)
    # -p: persistent. Redirect stdio: a server (and the services it boots) holding the caller's
    # stdout pipe makes `$(...)`, `| tee` etc. hang until the server exits.
    "$WINESERVER_BIN" -p"${WIN32ENV_LINGER:-}" </dev/null >/dev/null 2>&1 || die "start: wineserver -p failed"
    touch "$mark"
    # boot the session now (wineboot --init, services.exe, ...) so the first test does not pay for it
    "$WINE" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 || true
    log "start: wineserver up and booted in $(( $(now_ms) - t )) ms"
}
cmd_stop() {
    wine_env
    if [ -d "$PREFIX" ] && server_running; then
        "$WINESERVER_BIN" -k 2>/dev/null || true            # only OUR prefix's server (WINEPREFIX set)
        timeout 60 "$WINESERVER_BIN" -w 2>/dev/null || true
        log "stop: wineserver for $PREFIX stopped"
    else
        log "stop: no wineserver running for $PREFIX"
    fi
    rm -f "$PREFIX/.win32env-persistent-server"
}
cmd_session() {
    [ $# = 1 ] || die "usage: $0 session DIR"
    local dir
    dir=$(readlink -m "$1")
    cmd_prefix
    mkdir -p "$dir/dosdevices"
    cp "$PREFIX/system.reg" "$PREFIX/user.reg" "$PREFIX/userdef.reg" "$PREFIX/.update-timestamp" "$dir/"
    ln -sfn "$PREFIX/drive_c" "$dir/dosdevices/c:"
    ln -sfn / "$dir/dosdevices/z:"
}
cmd_run() {
    [ $# -ge 1 ] || die "usage: $0 run EXE [ARGS...]"
    wine_env
    prefix_current || cmd_prefix
    [ -e "$BINFMT/qemu-i386" ] || i386_runs || die "32-bit ELF cannot run (run: $0 binfmt)"
    exec "$WINE" "$@"
}
cmd_env() {
    wine_env
    printf 'export WINEPREFIX=%q WINEARCH=%q WINEDEBUG=%q WINEDLLOVERRIDES=%q\n' \
        "$WINEPREFIX" "$WINEARCH" "$WINEDEBUG" "$WINEDLLOVERRIDES"
}
cmd_status() {
    wine_env
    echo "debian: $(cat /etc/debian_version) ($(codename)), foreign archs: $(dpkg --print-foreign-architectures | tr '\n' ' ')"
    for p in $(group_packages wine) wine64 qemu-user; do
        printf '  %-26s %s\n' "$p" "$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null | grep . || echo -)"; done
    echo "i386 binfmt entries: $(i386_entries | tr '\n' ' ')"
    i386_runs && echo "32-bit ELF: runs" || echo "32-bit ELF: does NOT run"
    echo "prefix: $PREFIX ($(prefix_current && echo current || echo missing/outdated))"
    server_running && echo "wineserver: running" || echo "wineserver: not running"
}

# ---------------------------------------------------------------------------------------------
case "${1:-}" in
    setup)    exec "$HERE/ensure-packages.sh" wine ;;
    extra-packages) cmd_extra_packages ;;
    add-backports)  cmd_add_backports ;;
    binfmt)   cmd_binfmt ;;
    prefix)   cmd_prefix ;;
    start)    cmd_start ;;
    stop)     cmd_stop ;;
    session)  shift; cmd_session "$@" ;;
    run)      shift; cmd_run "$@" ;;
    env)      cmd_env ;;
    status)   cmd_status ;;
    *) sed -n '2,/^set -euo/p' "$SELF" | sed '$d'; exit 2 ;;
esac
