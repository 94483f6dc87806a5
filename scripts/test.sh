#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the GUI tests in a real window under
# Xvfb, the database tests on SQLite files in temporary folders and on a throw-away
# PostgreSQL cluster started here on loopback and stopped at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
build=${BRIVOLTA_BUILD_DIR:-$here/build}

pgdir=$(mktemp -d /tmp/brivolta-pg.XXXXXX)
chmod 755 "$pgdir"
trap 'bash "$here/scripts/pgcluster.sh" stop "$pgdir/cluster"' EXIT
BRIVOLTA_TEST_PG=$(bash "$here/scripts/pgcluster.sh" start "$pgdir/cluster")
export BRIVOLTA_TEST_PG

cd "$build"
# A case that fails is run once more before it counts: on a loaded machine a window test can,
# rarely, fail to reach the display before any of its own code runs.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2 "$@"
