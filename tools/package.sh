#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is needed and makes Chromabox's Debian package from debian/ with dpkg-buildpackage.
#   tools/package.sh [FOLDER]   (default build-deb)
# dpkg-buildpackage writes its results beside the source tree, so the tree is a copy of the
# project's files in FOLDER/chromabox-VERSION and the .deb, -dbgsym .deb, .buildinfo and .changes
# land in FOLDER. The last line printed is the path of the .deb. The tests are left to the project's
# own test command (nocheck).
set -eu
cd "$(dirname "$0")/.."
project=$(pwd)
sh tools/install-deps.sh package

version=$(dpkg-parsechangelog -S Version)
out=${1:-build-deb}
mkdir -p "$out"
out=$(cd "$out" && pwd)
tree="$out/chromabox-$version"
rm -rf "$tree"
rm -f "$out"/chromabox_* "$out"/chromabox-dbgsym_*
mkdir "$tree"

# The files git knows of, as they stand in the working tree (uncommitted edits included); without
# git, everything but the build folders.
if git -C "$project" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$project" ls-files -z --cached --others --exclude-standard |
    tar -C "$project" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$tree" -xf -
else
  tar -C "$project" --exclude=./build --exclude='./build-*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
fi

jobs=$(nproc 2>/dev/null || echo 1)
(
  cd "$tree"
  DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -b -us -uc -Pnocheck -J"$jobs"
)
rm -rf "$tree"
ls "$out"/chromabox_"$version"_*.deb
