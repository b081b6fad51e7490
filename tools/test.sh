#!/usr/bin/env bash
# Sets up the machine, builds the game and runs every test headless, first in
# the normal build and then in the sanitizer build (address and undefined
# behaviour); then builds the fuzz targets with clang and runs each of them
# briefly, all side by side.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRAN_SANITIZE=OFF
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKESTRAN_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize -j"$jobs" --output-on-failure

tools/fuzz.sh "${FUZZ_SECONDS:-20}"
