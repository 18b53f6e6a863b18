#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Windows benchmarks into build-windows-bench/ (Release, the libpng of tools/windows.sh)
# and times them under Wine: start-up to the first painted window against a bare Win32 window, and
# a million palettes loaded by the Windows build under Wine against the Linux build of the same
# code (built here with the host compiler, -O2 as the Release builds).
#   tools/bench-windows.sh
# Takes a few minutes; run it on a quiet machine for numbers worth comparing.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
sh tools/windows.sh
cmake -S . -B build-windows-bench -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_PREFIX_PATH="$root/build-windows/deps" -DCHROMABOX_WERROR=ON -DCHROMABOX_TESTS=OFF -DCHROMABOX_BENCH=ON
cmake --build build-windows-bench -j2 --target win32_startup_probe win32_bare_window load_list
c++ -std=c++20 -O2 -DNDEBUG -I. -o build-windows-bench/load_list-linux bench/load_list.cpp \
  palette/palette_list.cpp palette/numbered_index.cpp palette/text_arena.cpp palette/regular_file.cpp \
  palette/regular_file_posix.cpp palette/colour_codes.cpp
python3 bench/wine_startup.py build-windows-bench build-windows-bench/load_list-linux
