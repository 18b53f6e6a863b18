#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds Chromabox for 64-bit Windows with Debian's mingw-w64 into build-windows/: the program
# (chromabox.exe), chromabox-import.exe, the palette library, its tests (palette_tests.exe) and the
# helpers of the Wine tests; every .exe stands alone (no DLL but Windows' own). Then packs the zip
# and the installer (tools/windows-package.sh). Installs what it needs first
# (tools/install-deps.sh windows).
#
# Debian packages zlib for mingw but not libpng: libpng is built once from Debian's own source
# package (bookworm) with the same toolchain and installed into build-windows/deps, where the build
# finds it; later runs reuse it. The tests run under Wine from the Linux build's ctest (label
# windows), or by hand: python3 tests/windows/run.py palette_tests
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-windows
deps=$out/deps
toolchain=$root/cmake/mingw-w64-x86_64.cmake
png_source_package=libpng1.6
png_suite=bookworm

[ -n "${CHROMABOX_DEPS_INSTALLED:-}" ] || sh tools/install-deps.sh windows
if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
apt_get() { $as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"; }

build_libpng() {
  src=$out/deps-src
  mkdir -p "$src"
  # apt-get source needs a deb-src entry for the suite; Debian's images ship none.
  if ! (cd "$src" && apt-get source --print-uris -qq "$png_source_package/$png_suite" >/dev/null 2>&1); then
    echo "Adding Debian's $png_suite sources (deb-src) to apt"
    $as_root sh -c "cat > /etc/apt/sources.list.d/chromabox-deb-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $png_suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt_get update -q
  fi
  rm -rf "${src:?}"/*
  (cd "$src" && apt-get source -q "$png_source_package/$png_suite")
  png_dir=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'libpng*' | head -n 1)
  [ -n "$png_dir" ] || { echo "apt-get source gave no libpng folder" >&2; exit 1; }
  rm -rf "$out/deps-build"
  cmake -S "$png_dir" -B "$out/deps-build/libpng" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_FILES=ON >/dev/null
  cmake --build "$out/deps-build/libpng" -j2
  cmake --install "$out/deps-build/libpng" >/dev/null
  basename "$png_dir" > "$deps/libpng.stamp"
  rm -rf "$out/deps-build" "$src"
}

if [ ! -f "$deps/libpng.stamp" ] || [ ! -f "$deps/lib/libpng16.a" ]; then
  build_libpng
fi
echo "libpng for mingw: $(cat "$deps/libpng.stamp") in $deps"

# -O2 as in the Linux build: at -O3 GCC 12 warns falsely of overlapping copies inside
# std::basic_string (-Wrestrict, GCC bug 105329), which -Werror would make fatal.
cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_PREFIX_PATH="$deps" -DCHROMABOX_WERROR=ON -DCHROMABOX_TESTS=ON
cmake --build "$out" -j2
sh tools/windows-package.sh "$out/chromabox.exe" "$out"
