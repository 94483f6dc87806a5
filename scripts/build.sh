#!/usr/bin/env bash
# Configures and builds Brivolta in build/ (or $BRIVOLTA_BUILD_DIR), with $BRIVOLTA_JOBS jobs
# (all cores unless set). Arguments name the targets to build (e.g. `brivolta`: the program with
# its libraries and everything it reads at run time); without any, everything, tests and
# benchmarks included.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BRIVOLTA_BUILD_DIR:-$here/build}

# ccache and precompiled headers: let ccache accept the PCH build.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# The precompiled header is hashed through its checksum file (cmake/Pch.cmake), not read whole.
export CCACHE_PCH_EXTSUM=${CCACHE_PCH_EXTSUM:-true}
export CCACHE_BASEDIR=$here
# Debug info names the build folder; let worktrees and clean clones share the cache all the same.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$build" -j "${BRIVOLTA_JOBS:-$(nproc)}" "${targets[@]}"
