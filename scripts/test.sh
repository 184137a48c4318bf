#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds incrementally and runs every test:
#   1. the tests built with AddressSanitizer and UndefinedBehaviorSanitizer,
#   2. short fuzzing runs of the catalogue reader, of the import's archive
#      and info-file reading and of the game's log reader (clang's libFuzzer),
#   3. the whole suite in the normal build; its ctest summary is the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)
# The game, its server and the tools the tests with them need are installed
# now: such a test that finds one missing fails instead of skipping.
export TARVENOL_REQUIRE_GAME=1

echo "== Sanitizer build (ASan + UBSan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVENOL_SANITIZE=ON \
  -DTARVENOL_BENCH=OFF -DTARVENOL_WERROR=ON -DTARVENOL_LINE_TABLES=ON >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The game's engine and client, and the packaging, are run in the normal build only.
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE 'engine|client|install'
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

echo "== Fuzzing (short run)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTARVENOL_FUZZ=ON -DTARVENOL_BENCH=OFF -DTARVENOL_WERROR=ON -DTARVENOL_LINE_TABLES=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_catalogue fuzz_import fuzz_game_log
# Each run is timed, so two at once on two cores take half as long.
ctest --test-dir build-fuzz --output-on-failure -j"$jobs" -R "^fuzz_"

echo "== Tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVENOL_WERROR=ON \
  -DTARVENOL_LINE_TABLES=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
