#!/usr/bin/env bash
# Installs what is missing, builds the program alone (its libraries, template databases,
# pictures and sounds; not the tests and benchmarks, which the test command builds), and starts
# Brivolta on the embedded default database (an SQLite file in the per-user data folder).
# Without a desktop it opens in Xvfb. BRIVOLTA_BUILD_DIR and BRIVOLTA_JOBS as in build.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" brivolta
build=${BRIVOLTA_BUILD_DIR:-$here/build}
# The build tree's machine-wide settings say where its program folder is.
export XDG_CONFIG_DIRS="$build/etc/xdg:${XDG_CONFIG_DIRS:-/etc/xdg}"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$build/bin/brivolta" "$@"
fi
exec "$build/bin/brivolta" "$@"
