#!/usr/bin/env bash
# How the invoices list and the account statements grow from 100,000 to 1,000,000 documents and
# entries, on the SQLite file and on PostgreSQL: each benchmark times both sizes with their turns
# interleaved (the counters program_growth and baseline_growth), three repetitions.
#   bash scripts/growth.sh [SMALL LARGE]        (100000 1000000 by default)
# Builds nothing. Everything runs on one core, the benchmark and a throw-away PostgreSQL cluster
# of its own (shared_buffers 1GB): on the server each size has a backend of its own, and two
# backends on cores of different speed read one size half as long again as the other. Output and
# JSON go to BRIVOLTA_BENCH_RESULTS (build/growth-results by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin
results=${BRIVOLTA_BENCH_RESULTS:-$root/build/growth-results}
small=${1:-100000}
large=${2:-1000000}
mkdir -p "$results"
for b in bench_document_list bench_account_statement; do
  [ -x "$bin/$b" ] || { echo "growth.sh: $bin/$b is not built" >&2; exit 2; }
done

# One core, chosen once for the run as the benchmarks' are (scripts/fast_cpus.py).
core=$(python3 "$root/scripts/fast_cpus.py" 1)
pinned=(taskset -c "$core")

pgdir=$(mktemp -d /tmp/brivolta-growth-pg.XXXXXX)
cleanup() { bash "$root/scripts/pgcluster.sh" stop "$pgdir"; }
trap cleanup EXIT
server=$("${pinned[@]}" bash "$root/scripts/pgcluster.sh" start "$pgdir")
echo "shared_buffers = 1GB" >>"$pgdir/data/postgresql.conf"
pgbin=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || dirname "$(command -v pg_ctl)")
if [ "$(id -u)" -eq 0 ]; then
  "${pinned[@]}" runuser -u postgres -- "$pgbin/pg_ctl" -D "$pgdir/data" -w restart -l "$pgdir/server.log" >/dev/null
else
  "${pinned[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -w restart -l "$pgdir/server.log" >/dev/null
fi
on_database() { printf '%s\n' "$server" | sed -E "s/(^| )dbname=[^ ]*/\1dbname=$1/"; }
password=$(printf '%s\n' "$server" | sed -nE 's/(^|.* )password=([^ ]*).*/\2/p')
PGPASSWORD=$password psql "$(on_database postgres | sed -E 's/(^| )password=[^ ]*//')" -qX \
  -c "CREATE DATABASE growth_list" -c "CREATE DATABASE growth_statements" >/dev/null

echo "start: $(uptime); core $core"
BRIVOLTA_BENCH_PG=$(on_database growth_list) "${pinned[@]}" "$bin/bench_document_list" --invoices="$small,$large" \
  --benchmark_repetitions=3 --benchmark_out="$results/bench_document_list.json" --benchmark_out_format=json \
  >"$results/bench_document_list.log" 2>&1
echo "list: $(uptime)"
BRIVOLTA_BENCH_PG=$(on_database growth_statements) "${pinned[@]}" "$bin/bench_account_statement" \
  --entries="$small,$large" --turns=5 --benchmark_repetitions=3 --benchmark_out="$results/bench_account_statement.json" \
  --benchmark_out_format=json >"$results/bench_account_statement.log" 2>&1
echo "end: $(uptime)"

# The medians of the three repetitions, per case and engine.
python3 - "$results" <<'PY'
import json, sys
engines = {0: "SQLite", 1: "PostgreSQL"}
print(f"{'case':<14}{'engine':<12}{'program ms':>22}{'growth':>9}{'baseline ms':>22}{'growth':>9}")
for name in ("bench_document_list", "bench_account_statement"):
    for run in json.load(open(f"{sys.argv[1]}/{name}.json"))["benchmarks"]:
        if run.get("aggregate_name") != "median" or "error_occurred" in run:
            continue
        parts = run["run_name"].split("/")
        engine = engines.get(int(parts[2].split(":")[1]), parts[2])
        c = run
        print(f"{parts[1]:<14}{engine:<12}{c['small_program_ms']:>10.1f} -> {c['program_ms']:>8.1f}{'x%.1f' % c['program_growth']:>9}"
              f"{c['small_baseline_ms']:>10.1f} -> {c['baseline_ms']:>8.1f}{'x%.1f' % c['baseline_growth']:>9}")
PY
