#!/usr/bin/env bash
# Builds the installable Debian package: dist/brivolta_<version>_<arch>.deb (or in
# $BRIVOLTA_PACKAGE_DIR), from a release build of its own in build-package/.
# With BRIVOLTA_SIGNING_KEY naming a file that holds the Ed25519 secret key, it also writes the
# detached signature <package>.sig that the update verifies; the key never enters the repository.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BRIVOLTA_PACKAGE_BUILD_DIR:-$here/build-package}
out=${BRIVOLTA_PACKAGE_DIR:-$here/dist}

bash "$here/scripts/setup.sh"
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# The precompiled header is hashed through its checksum file (cmake/Pch.cmake), not read whole.
export CCACHE_PCH_EXTSUM=${CCACHE_PCH_EXTSUM:-true}
export CCACHE_BASEDIR=$here
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBRIVOLTA_TESTS=OFF -DBRIVOLTA_BENCH=OFF
fi
cmake --build "$build" -j "$(nproc)"
bash "$here/scripts/make-deb.sh" "$build" "$out"
