#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds incrementally and starts Q3A Tarvenol as a
# player would (the catalogue import, q3a-tarvenol-import, is built beside it).
# When no game the program knows is installed, Debian's OpenArena is installed
# first, so the first start shows its maps and bots; TARVENOL_NO_GAME=1 skips
# that.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target q3a-tarvenol q3a-tarvenol-import
if [ -z "${TARVENOL_NO_GAME:-}" ] && ! build/bin/q3a-tarvenol-import --list-games >/dev/null 2>&1
then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "No game found: installing Debian's OpenArena (TARVENOL_NO_GAME=1 skips this)"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq openarena
fi
exec build/bin/q3a-tarvenol
