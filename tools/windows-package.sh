#!/bin/sh
# SPDX-License-Identifier: MIT
# Packs the Windows program for people who do not build it: a zip to unpack anywhere and an
# installer made with NSIS.
#   tools/windows-package.sh [EXE [FOLDER]]   (defaults build-windows/chromabox.exe, build-windows)
# chromabox-import.exe, the command-line import of other programs' palettes, comes from beside EXE.
# leaves FOLDER/chromabox-VERSION-windows-x64.zip and FOLDER/chromabox-VERSION-setup.exe and prints
# their paths. Needs makensis (nsis), zip and mingw-w64's strip; tools/windows.sh installs them and
# calls this last. Both artefacts hold the same files, staged in FOLDER/package/chromabox-VERSION:
# the program and chromabox-import.exe, the example list and logo beside them (so that
# double-clicking the unpacked program shows them), the read-me and the licence with third-party notices, the two text files with Windows
# line ends. The example list keeps its bytes: the program reads any line ends, and its byte-order
# mark must stay.
set -eu
cd "$(dirname "$0")/.."
exe=${1:-build-windows/chromabox.exe}
out=${2:-build-windows}

strip=x86_64-w64-mingw32-strip
for tool in makensis zip $strip; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "$0: $tool is missing (apt-get install nsis zip binutils-mingw-w64-x86-64)" >&2; exit 1; }
done
[ -f "$exe" ] || { echo "$0: no program at $exe (sh tools/windows.sh builds it)" >&2; exit 1; }
import_exe=$(dirname "$exe")/chromabox-import.exe
[ -f "$import_exe" ] || { echo "$0: no program at $import_exe (sh tools/windows.sh builds it)" >&2; exit 1; }

version=$(sed -n 's/^project(Chromabox VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "$0: no version in CMakeLists.txt" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
name=chromabox-$version
stage=$out/package/$name
zip_file=$out/$name-windows-x64.zip
setup=$out/$name-setup.exe
rm -rf "$out/package" "$zip_file" "$setup"
mkdir -p "$stage"

# The same bytes from the same sources: fixed times, a fixed order, no Unix owners or modes.
stamp=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1767225600)}

# Without its debugging information, as the Debian package ships the Linux program; strip writes
# the time stamp it is given into the program's header.
SOURCE_DATE_EPOCH=$stamp $strip -o "$stage/chromabox.exe" "$exe"
SOURCE_DATE_EPOCH=$stamp $strip -o "$stage/chromabox-import.exe" "$import_exe"
cp examples/Chromabox.ini "examples/Palette Logo.png" "$stage/"
sed 's/$/\r/' packaging/windows/README-Windows.txt > "$stage/README.txt"
# Our licence, then the notices of what the program links in.
{ cat LICENSE; printf '\n\n'; cat packaging/windows/THIRD-PARTY.txt; } | sed 's/$/\r/' > "$stage/LICENSE.txt"
find "$out/package" -exec touch -h -d "@$stamp" {} +
(
  cd "$out/package"
  TZ=UTC zip -q -X -D "$zip_file" "$name/chromabox.exe" "$name/chromabox-import.exe" "$name/Chromabox.ini" \
    "$name/Palette Logo.png" "$name/README.txt" "$name/LICENSE.txt"
)

makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$stage" -DICON="$(pwd)/data/icons/chromabox.ico" \
  -DOUTFILE="$setup" packaging/windows/chromabox.nsi
echo "$zip_file"
echo "$setup"
