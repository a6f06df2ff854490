#!/usr/bin/env bash
# Configures (once) and builds into build/: every target, or only the targets named
# (bash scripts/build.sh brenmoor shipped_database).
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
# Paths relative to the checkout, so that every clone of the project shares the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
