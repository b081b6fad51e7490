#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it: in the current folder
# when it holds a DATA folder, otherwise on the sample data folder that
# kestran_sample_data writes into build/sample. The setup installs only what
# is missing, and the build runs only when a source changed since the last one.
set -euo pipefail
here=$(pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
stamp="$build/.play-built"

"$top/tools/setup.sh"

sources=("$top/CMakeLists.txt" "$top/main.cpp" "$top/cmake" "$top/platform" "$top/engine" "$top/game"
         "$top/resources" "$top/tools")
changed() {
  [ -x "$build/kestran" ] && [ -x "$build/tools/kestran_sample_data" ] && [ -f "$stamp" ] || return 0
  [ -n "$(find "${sources[@]}" -newer "$stamp" -print -quit)" ]
}
if changed; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRAN_SANITIZE=OFF
  fi
  touch "$stamp.new"
  cmake --build "$build" -j"$(nproc)" --target kestran kestran_sample_data
  mv "$stamp.new" "$stamp"
fi

# The game takes DATA in any letter case, so this check does too.
if [ -n "$(find "$here" -mindepth 1 -maxdepth 1 -iname DATA -xtype d -print -quit)" ]; then
  cd "$here"
else
  "$build/tools/kestran_sample_data" "$build/sample"
  cd "$build/sample"
fi
exec "$build/kestran"
