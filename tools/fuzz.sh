#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour
# sanitizers) into build-fuzz and runs every target side by side for the
# given number of seconds (default 20), each with 2 GB of memory and 10 s per
# input. The corpus of each target grows in build-fuzz/corpus/<target>,
# seeded from the sample data and the tests' small files; whatever makes a
# target fail is kept as build-fuzz/findings/<target>-crash-... Ends with
# status 1 when any target found something.
#   tools/fuzz.sh [seconds] [target ...]
# Needs the normal build (build/) for the seed and sample-data writers.
#
# The targets that run the game (event_script, save_file) open DATA and
# save relative to the current folder and change the files there, while
# the fuzzer keeps its corpus by the names it is given. So every target runs
# in a folder of its own, build-fuzz/run/<target>, that holds a fresh sample
# DATA folder, and gets absolute paths for its corpus and findings. To run
# one by hand, do the same: cd into such a folder and give absolute paths.
# JOBS sets the build's parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${1:-20}
shift || true
jobs=${JOBS:-$(nproc)}

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKESTRAN_FUZZ=ON -DKESTRAN_TESTS=OFF > /dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(sed -n 's/^kestran_fuzz_target(fuzz_\([a-z_]*\).*/\1/p' fuzz/CMakeLists.txt))
fi
cmake --build build-fuzz -j"$jobs" --target "${targets[@]/#/fuzz_}"
cmake --build build -j"$jobs" --target kestran_fuzz_seeds kestran_sample_data
rm -rf build-fuzz/seeds
build/tests/kestran_fuzz_seeds build-fuzz/seeds > /dev/null
mkdir -p build-fuzz/findings build-fuzz/logs

out="$top/build-fuzz"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/seeds/$t"
  rm -rf "$out/run/$t"
  mkdir -p "$out/run/$t"
  build/tools/kestran_sample_data "$out/run/$t" > /dev/null
  (cd "$out/run/$t" && exec "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$out/findings/$t-" \
    "$out/corpus/$t" "$out/seeds/$t") > "$out/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz $t: $(grep -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/logs/$t.log" | grep -o '[0-9]*$') runs, nothing found"
  else
    echo "fuzz $t: FOUND SOMETHING, see build-fuzz/logs/$t.log and build-fuzz/findings/"
    tail -40 "build-fuzz/logs/$t.log"
    failed=1
  fi
done
exit $failed
