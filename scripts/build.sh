#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configure (once) and build the project into DIR
# (LR_JOBS sets the parallel jobs; all cores by default).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1; shift
# ccache: paths under the checkout are hashed relative to it, so a fresh clone
# elsewhere reuses what an earlier build compiled.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# Files built with a precompiled header are cached only with this sloppiness.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Sources compiled in batches of eight (LR_BATCH_SOURCES), and line tables
# (-g1) keep stacks readable at a fraction of full debug information's cost.
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DLR_BATCH_SOURCES=ON "$@" >/dev/null
fi
cmake --build "$dir" --parallel "${LR_JOBS:-$(nproc)}"
