#!/usr/bin/env bash
# Installs what is missing, builds incrementally and starts Q3A Tarvenol (the
# catalogue import, q3a-tarvenol-import, is built beside it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target q3a-tarvenol q3a-tarvenol-import sample-catalogue
exec build/bin/q3a-tarvenol
