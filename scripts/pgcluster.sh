#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster for the tests, on a free loopback port, run by an
# unprivileged user (the server refuses to run as root).
#   pgcluster.sh start DIR [ADDRESS NETWORK/PREFIX]   -> prints a libpq connection string on stdout
#   pgcluster.sh stop DIR
#   pgcluster.sh restart|halt|resume DIR   (a test's own cluster: restarted as an administrator
#                                           does it, stopped, started again on the same port)
# With an address the server listens there too and takes logins from that network (a test that
# reaches it over a link of its own between network namespaces).
set -euo pipefail
cmd=$1
dir=$2
extra_address=${3:-}
extra_network=${4:-}
pgbin=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || dirname "$(command -v initdb)")

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()' 2>/dev/null \
    || echo $((20000 + RANDOM % 20000))
}

case "$cmd" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  printf '%s\n' "$password" > "$dir/pw"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir/pw"
  as_owner "$pgbin/initdb" -D "$dir/data" -U brivolta --pwfile="$dir/pw" -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
  rm -f "$dir/pw"
  listen=127.0.0.1
  if [ -n "$extra_address" ]; then
    listen="127.0.0.1,$extra_address"
    printf 'host all all %s scram-sha-256\n' "$extra_network" >> "$dir/data/pg_hba.conf"
  fi
  for attempt in 1 2 3 4 5; do
    port=$(free_port)
    if as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
         -o "-c listen_addresses=$listen -c port=$port -c unix_socket_directories='$dir' -c max_connections=200 -c fsync=off -c full_page_writes=off" >/dev/null 2>&1; then
      echo "host=127.0.0.1 port=$port user=brivolta password=$password dbname=postgres"
      exit 0
    fi
  done
  echo "pgcluster: the server did not start, see $dir/server.log" >&2
  exit 1
  ;;
stop)
  [ -d "$dir/data" ] && as_owner "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
restart)
  as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m fast -w -t 60 restart >/dev/null
  ;;
halt)
  as_owner "$pgbin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
  ;;
resume)
  # The options of the last start (port, addresses) are read back from the cluster's own record.
  opts=$(sed -n '1s/^[^ ]* //p' "$dir/data/postmaster.opts")
  eval "set -- $opts"
  as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start -o "$*" >/dev/null
  ;;
*)
  echo "usage: pgcluster.sh start|stop|restart|halt|resume DIR" >&2
  exit 2
  ;;
esac
