#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is needed, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# warnings as errors, runs the unit and widget tests, fuzzes every target briefly, then runs the
# remaining tests (end to end, desktop). Stops at the first step that fails, so a broken unit or
# widget test shows within minutes; ends on CTest's summary.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHROMABOX_SANITIZE=ON -DCHROMABOX_WERROR=ON -DCHROMABOX_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure -L 'unit|widget'
# A short fuzzing run of every target (clang, its own build folder), from the committed seed corpus.
CHROMABOX_DEPS_INSTALLED=1 sh tools/fuzz.sh 30
ctest --test-dir build --output-on-failure -LE 'unit|widget'
