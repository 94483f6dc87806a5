#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the GUI tests in a real window under
# Xvfb, the database tests on SQLite files in temporary folders, on a throw-away PostgreSQL
# cluster and on a throw-away MariaDB server, both started here on loopback and stopped at the end.
#
# BRIVOLTA_JOBS caps the parallel jobs of the build and of the run (all cores by default). Each
# job has an Xvfb display of its own (scripts/displays.sh): a window test runs alone on its display.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
jobs=${BRIVOLTA_JOBS:-$(nproc)}
export BRIVOLTA_JOBS=$jobs
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
built=$SECONDS
build=${BRIVOLTA_BUILD_DIR:-$here/build}

pgdir=$(mktemp -d /tmp/brivolta-pg.XXXXXX)
chmod 755 "$pgdir"
stop_servers() {
  bash "$here/scripts/displays.sh" stop "$pgdir/displays"
  bash "$here/scripts/pgcluster.sh" stop "$pgdir/cluster"
  bash "$here/scripts/mariadb.sh" stop "$pgdir/mariadb"
}
trap stop_servers EXIT
resources=$(bash "$here/scripts/displays.sh" start "$pgdir/displays" "$jobs")
BRIVOLTA_TEST_PG=$(bash "$here/scripts/pgcluster.sh" start "$pgdir/cluster")
export BRIVOLTA_TEST_PG
BRIVOLTA_TEST_MARIADB=$(bash "$here/scripts/mariadb.sh" start "$pgdir/mariadb")
export BRIVOLTA_TEST_MARIADB

cd "$build"
# Every failed case counts at once, with one exception: a window test whose main could not
# reach the display says so with a marker line (tests/support/GuiMain.h); only such a case is
# run a second time, and its name is printed at the end so that a recurring fault shows.
marker='BRIVOLTA-TEST-NO-DISPLAY:'
log=$(mktemp /tmp/brivolta-ctest.XXXXXX)
trap 'rm -f "$log"; stop_servers' EXIT
run_ctest() {
  ctest --output-on-failure -j "$jobs" --resource-spec-file "$resources" "$@"
}

# A first run has no times of its own to start the longest cases first, which would otherwise
# come in their order and run on alone at the end: it takes the ones kept with the sources
# (the cases of a second or more, as measured), and ctest keeps its own from then on.
if [ ! -f Testing/Temporary/CTestCostData.txt ]; then
  mkdir -p Testing/Temporary
  cp "$here/tests/test_costs.txt" Testing/Temporary/CTestCostData.txt
fi

failed="Testing/Temporary/LastTestsFailed.log"
rm -f "$failed"
set +e
run_ctest "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
# The crash tests' counts (kills survived, corrupt, lost), shown at the end even when they pass.
crashes=$(grep -h '^\[crash\]' Testing/Temporary/LastTest.log 2>/dev/null || true)

again=()
if [ "$status" -ne 0 ] && [ -f "$failed" ]; then
  # The numbers of the failed cases whose output holds the marker: ctest prints each case's
  # output right after its result line.
  mapfile -t marked < <(awk -v marker="$marker" '
    match($0, /Test +#[0-9]+: /) {
      n = substr($0, RSTART, RLENGTH); gsub(/[^0-9]/, "", n)
      current = ($0 ~ / Passed +[0-9.]+ sec/) ? "" : n
      next
    }
    index($0, marker) == 1 && current != "" { print current; current = "" }' "$log" | sort -u)
  others=0
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    if printf '%s\n' "${marked[@]}" | grep -qx "${line%%:*}"; then
      again+=("$line")
    else
      others=1
    fi
  done < "$failed"
  if [ "${#again[@]}" -gt 0 ]; then
    printf '%s\n' "${again[@]}" > "$failed"
    echo
    echo "Second run of the window tests that could not reach the display:"
    set +e
    run_ctest --rerun-failed "$@" 2>&1
    rerun=$?
    set -e
    status=$(( others || rerun ))
  fi
fi

echo
if [ -n "$crashes" ]; then
  echo "Crash tests:"
  printf '%s\n' "$crashes"
fi
if [ "${#again[@]}" -gt 0 ]; then
  echo "Cases that needed a second run (the display was out of reach): ${#again[@]}"
  printf '  %s\n' "${again[@]#*:}"
else
  echo "Cases that needed a second run: none"
fi
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
echo "Time with $jobs jobs: setup and build $(minutes $((built - started))), tests $(minutes $((SECONDS - built))), in all $(minutes $((SECONDS - started)))"
exit "$status"
