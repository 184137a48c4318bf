#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the program and its tests need, if any is missing.
#   scripts/install-deps.sh run    what building and running the program needs
#   scripts/install-deps.sh test   that, plus what the tests need
#   scripts/install-deps.sh screenshots   that, plus what scripts/screenshots.sh needs
#   scripts/install-deps.sh package   that, plus what scripts/package.sh needs
set -euo pipefail

# The build configures its tests and benchmarks too, so their libraries come
# with every build.
# libzip and stb_image are for the catalogue import; Qt SQL's SQLite driver
# for the Results page's database.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libjpeg-dev fonts-wine
          libzip-dev libstb-dev libgtest-dev libbenchmark-dev libxcb1-dev libxcb-damage0-dev
          libqt6sql6-sqlite)
# Building the Debian package needs dpkg-shlibdeps (dpkg-dev) and file; the
# install test also checks the desktop entry and the AppStream description.
packaging=(dpkg-dev file)
case "${1:-run}" in
  # The client test runs the OpenArena client under Xvfb with Mesa's software
  # renderer and gives it keys through xdotool; the install test checks the
  # desktop entry and the AppStream metainfo, builds the Debian package and has
  # lintian review it, and checks the manual pages with lexgrog (man-db) and
  # mandoc. lld links the test programs faster.
  test) packages+=(clang libclang-rt-14-dev lld openarena-server openarena xvfb xdotool
                   libgl1-mesa-dri "${packaging[@]}" desktop-file-utils appstream lintian
                   man-db mandoc) ;;
  package) packages+=("${packaging[@]}") ;;
  screenshots) packages+=(xvfb xauth xdotool imagemagick openarena openarena-server) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
