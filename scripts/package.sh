#!/usr/bin/env bash
# Builds the Debian package of Q3A Tarvenol and prints its path:
#   scripts/package.sh
#   sudo apt-get install ./build-package/q3a-tarvenol_<version>_<arch>.deb
# It uses a build of its own, build-package (Release, without the tests and
# benchmarks), and CPack's DEB generator; the library packages the package
# depends on are found by dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTARVENOL_TESTS=OFF -DTARVENOL_BENCH=OFF >/dev/null
cmake --build build-package -j"$(nproc)" >&2
rm -f build-package/q3a-tarvenol_*.deb
(cd build-package && cpack -G DEB >&2)
deb=$(ls build-package/q3a-tarvenol_*.deb)
echo "$PWD/$deb"
