#!/bin/bash
# web-freetype.sh DIR: FreeType built for emscripten into DIR/install (lib/libfreetype.a,
# include/freetype2), from Debian's own source package of the version the native
# libfreetype6 has, Debian's patches applied, so that the WebAssembly build draws
# the same pixels as the native one. Does nothing when DIR/install/version already
# names that version. The source comes from Debian's mirror through apt-get, with
# a sources list and lists of DIR's own, the system's apt configuration untouched;
# apt checks what it downloads against the signed index. Needs no root.
set -euo pipefail
if [ $# != 1 ]; then
    echo "usage: web-freetype.sh DIR" >&2
    exit 2
fi
mkdir -p "$1"
dir=$(cd "$1" && pwd)
stamp=$dir/install/version

# The machine's own architecture: Wine's i386 one may be installed beside it.
version=$(dpkg-query -W -f='${Version}' "libfreetype6:$(dpkg --print-architecture)" 2>/dev/null) || version=""
if [ -z "$version" ]; then
    echo "web-freetype: the native libfreetype6 is not installed, so there is no version to build" >&2
    exit 1
fi
if [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then
    exit 0
fi
echo "FreeType $version for emscripten, from Debian's source package, into $dir/install"
rm -rf "$dir/apt" "$dir/download" "$dir/source" "$dir/build" "$dir/install"
mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial" "$dir/download"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main"
} >"$dir/apt/sources.list"
apt_options=(-q -o "Dir::Etc::SourceList=$dir/apt/sources.list" -o Dir::Etc::SourceParts=-
    -o "Dir::State::Lists=$dir/apt/lists" -o "Dir::Cache=$dir/apt/cache")
log=$dir/apt/log
# apt-get update reports a mirror it cannot reach as a warning and still exits 0:
# the lists it leaves say whether it got them.
fail() {   # fail MESSAGE: the end of apt's log, then MESSAGE
    tail -n 5 "$log" >&2
    echo "web-freetype: $1 (log: $log)" >&2
    exit 1
}
unreachable="Debian's mirror, deb.debian.org, cannot be reached; FreeType's source comes from there"
apt-get "${apt_options[@]}" update >"$log" 2>&1 || fail "$unreachable"
compgen -G "$dir/apt/lists/*_Sources*" >/dev/null || fail "$unreachable"
(cd "$dir/download" && apt-get "${apt_options[@]}" source --download-only "freetype=$version") >>"$log" 2>&1 ||
    fail "Debian's mirror has no source of freetype $version, the native libfreetype6's version, or cannot be reached"

dpkg-source -x --no-check "$dir"/download/freetype_*.dsc "$dir/source" >>"$log" 2>&1 || {
    tail -n 20 "$log" >&2
    echo "web-freetype: dpkg-source could not unpack the source (log: $log)" >&2
    exit 1
}
# Only what the host draws with: no compressed fonts, PNG glyphs or shaping.
export NODE_PATH=/usr/share/nodejs
if ! { emcmake cmake -S "$dir/source" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DCMAKE_INSTALL_PREFIX="$dir/install" >>"$log" 2>&1 &&
    ninja -C "$dir/build" install >>"$log" 2>&1; }; then
    tail -n 20 "$log" >&2
    echo "web-freetype: the build failed (log: $log)" >&2
    exit 1
fi
echo "$version" >"$stamp"
