#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of Q3A Tarvenol and prints its path:
#   scripts/package.sh
#   sudo apt-get install ./build-package/q3a-tarvenol_<version>_<arch>.deb
# It uses a build of its own, build-package (Release, without the tests and
# benchmarks, with dpkg-buildflags' hardening as every optimised build has
# it), and CPack's DEB generator, which puts the programs in /usr/games and
# strips them as Debian does; the library packages the package depends on are
# found by dpkg-shlibdeps. Where lintian is installed it reviews the package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTARVENOL_TESTS=OFF -DTARVENOL_BENCH=OFF >/dev/null
cmake --build build-package -j"$(nproc)" >&2
rm -f build-package/q3a-tarvenol_*.deb
(cd build-package && cpack -G DEB >&2)
deb=$(ls build-package/q3a-tarvenol_*.deb)
if command -v lintian >/dev/null; then lintian --pedantic --display-info "$deb" >&2 || true; fi
echo "$PWD/$deb"
