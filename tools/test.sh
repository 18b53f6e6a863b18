#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is needed, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# warnings as errors, builds the Windows version with mingw-w64, runs the unit and widget tests and
# the Windows tests under Wine, fuzzes every target briefly, then runs the remaining tests (end to
# end, desktop). Stops at the first step that fails, so a broken unit, widget or Windows test shows
# within minutes; ends on CTest's summary.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHROMABOX_SANITIZE=ON -DCHROMABOX_WERROR=ON -DCHROMABOX_TESTS=ON
cmake --build build
# The Windows build (mingw-w64), whose tests the Linux build's ctest runs under Wine (label windows).
CHROMABOX_DEPS_INSTALLED=1 sh tools/windows.sh
export CHROMABOX_WINDOWS_REQUIRED=1
ctest --test-dir build --output-on-failure -L 'unit|widget|windows'
# A short fuzzing run of every target (clang, its own build folder), from the committed seed corpus.
CHROMABOX_DEPS_INSTALLED=1 sh tools/fuzz.sh 30
ctest --test-dir build --output-on-failure -LE 'unit|widget|windows'
