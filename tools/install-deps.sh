#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running or testing Chromabox needs.
#   tools/install-deps.sh run    what building and starting the program needs
#   tools/install-deps.sh package  that, plus what dpkg-buildpackage needs for debian/
#   tools/install-deps.sh windows  what cross-building for Windows and running it under Wine needs
#   tools/install-deps.sh test   all of the above, plus the test, fuzzing and benchmark tools
# Installs only what is missing, as root or through sudo, without asking questions.
set -eu

run_packages="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-private-dev libwayland-dev qt6-qpa-plugins qt6-wayland libgl-dev libpng-dev fonts-dejavu-core fonts-liberation2 fonts-urw-base35"
package_packages="build-essential dpkg-dev debhelper"
# mingw-w64 (posix threads, for std::thread), zlib for it, GoogleTest's sources (built with it), and
# dpkg-dev for unpacking Debian's libpng sources (tools/windows.sh). wine64 runs 64-bit programs.
windows_packages="cmake ninja-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest dpkg-dev wine wine64 \
xvfb xauth openbox xdotool xclip imagemagick x11-utils wmctrl python3"
test_packages="libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev xvfb xauth openbox xdotool xclip \
imagemagick wmctrl x11-utils x11-apps libinih-dev libsimpleini-dev hyperfine weston desktop-file-utils appstream \
file man-db python3 xfce4-clipman time lintian sway wl-clipboard grim \
dbus-daemon at-spi2-core libglib2.0-bin gsettings-desktop-schemas dconf-gsettings-backend python3-pyatspi \
gir1.2-atspi-2.0 orca speech-dispatcher mutter python3-gi xwayland kwin-wayland x11-xserver-utils gdb"

case "${1:-run}" in
  run) wanted=$run_packages ;;
  package) wanted="$run_packages $package_packages" ;;
  windows) wanted=$windows_packages ;;
  test) wanted="$run_packages $package_packages $windows_packages $test_packages" ;;
  *) echo "usage: $0 run|package|windows|test" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *" installed") ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
echo "Installing:$missing"
$as_root apt-get -o DPkg::Lock::Timeout=900 update -q
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends \
  $missing
