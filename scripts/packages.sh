# shellcheck shell=bash
# The Debian packages of each group, and whether one is installed: sourced by
# ensure-packages.sh, which installs them, and by win32-env.sh.
#   format    clang-format, shellcheck, and Node.js with npm for ESLint: make test-format
#   native    compilers, CMake and Ninja, GoogleTest, libpng, FreeType, fonts, zip, Python (bitmap
#             tests), the workbench's JSON library
#   browser   Chromium and Node.js with npm, for the workbench's browser tests
#   cross     the MinGW-w64 i686 cross compiler for the .gau deliverables
#   sanitize  clang with its sanitizer and libFuzzer run-times
#   bench     Google Benchmark and valgrind, for make bench
#   web       emscripten (it brings Node.js, which also runs what it builds), and for FreeType's
#             Debian source, built for it: the archive keyring apt checks it with, dpkg-dev and
#             xz-utils to unpack and patch it: make web
#   wine      32-bit Wine for the deliverables (the i386 architecture; qemu-user where
#             the kernel cannot run 32-bit programs, which win32-env.sh decides)

# group_packages GROUP: the group's packages, one line; fails for an unknown group.
group_packages() {
    case "$1" in
        format)   echo "clang-format shellcheck $(node_packages)" ;;
        native)   echo "g++ cmake make ninja-build libgtest-dev libgmock-dev libpng-dev libfreetype-dev pkg-config" \
                       "fonts-liberation zip python3 nlohmann-json3-dev" ;;
        browser)  echo "chromium curl $(node_packages)" ;;
        cross)    echo "g++-mingw-w64-i686-win32" ;;
        sanitize) echo "clang libclang-rt-14-dev" ;;
        bench)    echo "libbenchmark-dev valgrind" ;;
        web)      echo "emscripten nodejs dpkg-dev xz-utils debian-archive-keyring" ;;
        wine)     echo "wine wine32:i386" ;;
        *) return 1 ;;
    esac
}

# npm comes with Node.js where Node.js is not Debian's own: asked for only when missing.
node_packages() {
    echo "nodejs$(command -v npm >/dev/null || echo " npm")"
}

installed() {
    dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q '^install ok installed$'
}
