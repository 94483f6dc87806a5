#!/usr/bin/env bash
# Every benchmark built in build/bin/ run once at a firm's size, on the SQLite file, on
# PostgreSQL and on MariaDB (and whatever else a benchmark measures), then one table of their ratios: the
# program's time over the hand-written baseline's, beside the bound each benchmark was given.
#   bash scripts/bench.sh [bench_NAME ...]     (all of build/bin/bench_* when none is named)
# Builds nothing. Without BRIVOLTA_TEST_PG it starts a throw-away PostgreSQL cluster of its own
# (scripts/pgcluster.sh) and stops it at the end; each benchmark gets an empty database of its
# own there, dropped after its run; so too, without BRIVOLTA_TEST_MARIADB, a throw-away MariaDB
# server (scripts/mariadb.sh), an empty database of each benchmark's own there named by
# BRIVOLTA_BENCH_MARIADB. Window benchmarks run under xvfb-run when there is no display.
# Each benchmark's JSON and console output are kept in BRIVOLTA_BENCH_RESULTS (build/bench-results
# by default); the table is made from every JSON there (scripts/bench_table.py), so runs of parts
# into one folder give one table. The machine's load (uptime) is printed at the start and the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin
results=${BRIVOLTA_BENCH_RESULTS:-$root/build/bench-results}
mkdir -p "$results"

# Each benchmark's firm size where its command line sets one (the others' defaults are theirs).
# The document list and the journal run at their own size, a million rows: at a hundred thousand
# a statement that reads the company's whole years still looks fast (about a quarter of an
# hour more for the two, most of it making the data on the three engines).
firm_size() {
  case "$1" in
    bench_account_statement | bench_first_note_posting) echo --entries=100000 ;;
    bench_first_note_list) echo --entries=1000000 ;;
    bench_document_list) echo --invoices=1000000 ;;
    bench_movement_print) echo --documents=20000 ;;
  esac
}

if [ $# -gt 0 ]; then
  benches=("$@")
else
  benches=()
  for b in "$bin"/bench_*; do [ -x "$b" ] && benches+=("$(basename "$b")"); done
fi
[ ${#benches[@]} -gt 0 ] || { echo "bench.sh: no bench_* in $bin (build them first)" >&2; exit 2; }
for b in "${benches[@]}"; do
  [ -x "$bin/$b" ] || { echo "bench.sh: $bin/$b is not built" >&2; exit 2; }
done

# The benchmarks and the server they start run on cores chosen once for the whole run
# (scripts/fast_cpus.py: three by default, BRIVOLTA_BENCH_CPUS to name them), printed with the
# load at the start.
cpus=$(python3 "$root/scripts/fast_cpus.py")
pinned=(taskset -c "$cpus")

pgdir=
mariadir=
server=${BRIVOLTA_TEST_PG:-}
maria=${BRIVOLTA_TEST_MARIADB:-}
cleanup() {
  if [ -n "$pgdir" ]; then bash "$root/scripts/pgcluster.sh" stop "$pgdir"; fi
  if [ -n "$mariadir" ]; then bash "$root/scripts/mariadb.sh" stop "$mariadir"; fi
}
trap cleanup EXIT
if [ -z "$server" ]; then
  pgdir=$(mktemp -d /tmp/brivolta-bench-pg.XXXXXX)
  server=$("${pinned[@]}" bash "$root/scripts/pgcluster.sh" start "$pgdir")
fi
if [ -z "$maria" ]; then
  mariadir=$(mktemp -d /tmp/brivolta-bench-maria.XXXXXX)
  maria=$("${pinned[@]}" bash "$root/scripts/mariadb.sh" start "$mariadir")
fi
# The MariaDB client on the server as its benchmark user, the password passed in its environment.
maria_part() { printf '%s\n' "$maria" | sed -nE "s/(^|.* )$1=([^ ]*).*/\2/p"; }
maria_admin() {
  MYSQL_PWD=$(maria_part password) mariadb --no-defaults --protocol=tcp -h "$(maria_part host)" \
    -P "$(maria_part port)" -u "$(maria_part user)" -N -B "$@"
}
# The same server, database DB.
on_database() { printf '%s\n' "$server" | sed -E "s/(^| )dbname=[^ ]*/\1dbname=$1/"; }
# psql on the server's own database, the password passed in its environment, not its arguments.
admin() {
  local password
  password=$(printf '%s\n' "$server" | sed -nE 's/(^|.* )password=([^ ]*).*/\2/p')
  PGPASSWORD=$password PGOPTIONS="-c client_min_messages=warning" psql "$(on_database postgres | sed -E 's/(^| )password=[^ ]*//')" -qX "$@" >/dev/null
}

display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1600x1200x24")

echo "start: $(uptime); cores $cpus" | tee "$results/load-start.txt"
for b in "${benches[@]}"; do
  db=brivolta_$b
  admin -v ON_ERROR_STOP=1 -c "DROP DATABASE IF EXISTS $db" -c "CREATE DATABASE $db"
  maria_admin -e "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci"
  echo "== $b $(firm_size "$b") ($(date +%H:%M:%S), load $(cut -d' ' -f1-3 /proc/loadavg))"
  # A benchmark that fails is reported in the table (its status kept beside its output, an old
  # output dropped first); the others still run.
  rm -f "$results/$b.json" "$results/$b.status"
  status=0
  BRIVOLTA_BENCH_PG=$(on_database "$db") BRIVOLTA_BENCH_MARIADB="$maria dbname=$db" "${display[@]}" "${pinned[@]}" "$bin/$b" $(firm_size "$b") \
    --benchmark_out="$results/$b.json" --benchmark_out_format=json >"$results/$b.log" 2>&1 || status=$?
  echo "$status" >"$results/$b.status"
  [ "$status" = 0 ] || echo "   $b ended with status $status (see $results/$b.log)"
  admin -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" || true
  # and those a benchmark made beside it (one per size) and left behind when it failed.
  printf '%s\n' "SELECT format('DROP DATABASE IF EXISTS %I WITH (FORCE)', datname) FROM pg_database WHERE datname LIKE '${db}\_%'" '\gexec' | admin || true
  for side in $(maria_admin -e "SELECT schema_name FROM information_schema.schemata WHERE schema_name = '$db' OR schema_name LIKE '${db}\\_%'" || true); do
    maria_admin -e "DROP DATABASE IF EXISTS \`$side\`" || true
  done
done
echo "end: $(uptime)" | tee "$results/load-end.txt"

# Non-zero when a benchmark failed or gave no output.
python3 "$root/scripts/bench_table.py" "$results"
