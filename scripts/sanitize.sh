#!/usr/bin/env bash
# Builds the shared views' library and its test suites with AddressSanitizer and UBSan in
# build-asan/ (or $BRIVOLTA_ASAN_DIR), apart from the ordinary build, and runs those suites
# once under Xvfb. Any sanitizer report ends the test program, so the case that met it fails.
# Slower than the ordinary run; not part of scripts/test.sh. Arguments go to ctest, e.g.
# `-R Polygon` for a few cases. BRIVOLTA_JOBS caps the parallel jobs of the build and of ctest
# (all cores unless set), for a machine shared with other builds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BRIVOLTA_ASAN_DIR:-$here/build-asan}
jobs=${BRIVOLTA_JOBS:-$(nproc)}

export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# The precompiled header is hashed through its checksum file (cmake/Pch.cmake), not read whole.
export CCACHE_PCH_EXTSUM=${CCACHE_PCH_EXTSUM:-true}
export CCACHE_BASEDIR=$here
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

if [ ! -f "$build/build.ninja" ]; then
  # -O1: the sanitizers' own advice, and much quicker to build than the usual -O2.
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DBRIVOLTA_SANITIZE=address,undefined -DBRIVOLTA_BENCH=OFF
fi
# Only the library and its suites: the program and its own suites are not needed here.
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\(test_sharedviews_[A-Za-z0-9_]*\):.*/\1/p')
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Leaks: only those of our own code count; the toolkit's libraries keep their caches to the end.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/scripts/lsan-toolkit.supp:print_suppressions=0}

# The suites run on both engines: a throw-away PostgreSQL cluster, as scripts/test.sh starts,
# unless one is given.
if [ -z "${BRIVOLTA_TEST_PG:-}" ]; then
  pgdir=$(mktemp -d /tmp/brivolta-pg.XXXXXX)
  chmod 755 "$pgdir"
  trap 'bash "$here/scripts/pgcluster.sh" stop "$pgdir/cluster"; rmdir "$pgdir"' EXIT
  BRIVOLTA_TEST_PG=$(bash "$here/scripts/pgcluster.sh" start "$pgdir/cluster")
  export BRIVOLTA_TEST_PG
fi
# The connection dialog's and the preference page's MySQL kind: a throw-away MariaDB server.
if [ -z "${BRIVOLTA_TEST_MARIADB:-}" ]; then
  mariadir=$(mktemp -d /tmp/brivolta-mariadb.XXXXXX)
  chmod 755 "$mariadir"
  trap 'bash "$here/scripts/mariadb.sh" stop "$mariadir/server"; rmdir "$mariadir"; [ -z "${pgdir:-}" ] || { bash "$here/scripts/pgcluster.sh" stop "$pgdir/cluster"; rmdir "$pgdir"; }' EXIT
  BRIVOLTA_TEST_MARIADB=$(bash "$here/scripts/mariadb.sh" start "$mariadir/server")
  export BRIVOLTA_TEST_MARIADB
fi

# A display of its own for each job, as scripts/test.sh gives them.
displays=$(mktemp -d /tmp/brivolta-displays.XXXXXX)
resources=$(bash "$here/scripts/displays.sh" start "$displays" "$jobs")
cd "$build"
set +e
ctest --output-on-failure -j "$jobs" --resource-spec-file "$resources" -L VmrShVw "$@"
status=$?
set -e
bash "$here/scripts/displays.sh" stop "$displays"
rmdir "$displays"
exit "$status"
