#!/usr/bin/env bash
# A throw-away MariaDB server for the tests, on a free loopback port, run by an unprivileged
# user (as root, the "mysql" user of the package), with utf8mb4 as the default character set.
#   mariadb.sh start DIR [durable]   -> prints "host=127.0.0.1 port=N user=brivolta password=P" on stdout
#     (MARIADB_ALSO_AT="ADDRESS NETWORK/MASK": listens on ADDRESS as well, and "brivolta" may log in
#     from that network too, for a test that lays a workstation's link of its own)
#   mariadb.sh stop DIR
#   mariadb.sh restart|halt|resume DIR   (a test's own server: killed and started again, killed,
#                                         started again, always on the same port)
# Commits are not flushed to disk, for speed, unless "durable" is given (or MARIADB_LOG_AT_COMMIT=1):
# a test that kills the server and reads what was committed before needs a durable one. The server gives up a client
# whose link went silent within about a minute, as an office's server is told to in the README.
# The administrator logs in only through the server's socket in DIR, as the operating-system
# user that started it; the tests log in over loopback as "brivolta" with a password.
set -euo pipefail
cmd=$1
dir=$2
flush=${MARIADB_LOG_AT_COMMIT:-0}
read -r also_address also_network <<<"${MARIADB_ALSO_AT:-}" || true
bind=127.0.0.1${also_address:+,$also_address}
[ "${3:-}" = durable ] && flush=1

if [ "$(id -u)" -eq 0 ]; then owner=mysql; else owner=$(id -un); fi
# The server is run through a program that takes the owner's identity and then becomes the
# server (no process of its own in between), so that the pid of the background job is the server's.
if [ "$(id -u)" -eq 0 ]; then runas=(setpriv --reuid="$owner" --regid="$owner" --init-groups); else runas=(); fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$owner" -- "$@"; else "$@"; fi
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()' 2>/dev/null \
    || echo $((20000 + RANDOM % 20000))
}

admin() {
  mariadb --no-defaults --protocol=socket --socket="$dir/sock" -u "$(id -un)" "$@"
}

# Whether the server this script started in DIR (its pid kept in DIR/started) is still running:
# that pid is a server on this data folder, not a process that got the number since, nor a
# zombie. The script only ever signals that pid.
ours() {
  local pid cmdline
  [ -f "$dir/started" ] || return 1
  pid=$(cat "$dir/started")
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
  cmdline=$(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null) || return 1
  case "$cmdline" in
  */mariadbd\ *--datadir="$dir/data"\ *) return 0 ;;
  *) return 1 ;;
  esac
}

# Sends signal $1 to the server this script started, and waits (at most $2 seconds) until it is
# gone; false when it is still there.
end_server() {
  local pid
  ours || { rm -f "$dir/started"; return 0; }
  pid=$(cat "$dir/started")
  kill "-$1" "$pid" 2>/dev/null || true
  for wait in $(seq 1 $(($2 * 10))); do
    ours || { rm -f "$dir/started"; return 0; }
    sleep 0.1
  done
  return 1
}

# Runs the server on port $1 and waits until it answers; false when it does not (a server it
# started that did not answer in time is killed). Never a second server on the same data folder:
# refused while the one started before is still there. Each server has a folder of temporary
# files of its own: a starting server deletes every temporary table's file it finds in its folder,
# which would take those of another server running on the machine from under it.
run_server() {
  if ours; then
    echo "mariadb: a server is still running on $dir/data" >&2
    return 1
  fi
  "${runas[@]}" /usr/sbin/mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/sock" --pid-file="$dir/pid" \
    --tmpdir="$dir/tmp" \
    --bind-address="$(cat "$dir/bind" 2>/dev/null || echo 127.0.0.1)" --port="$1" --skip-name-resolve --log-error="$dir/server.log" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_uca1400_as_ci --default-storage-engine=InnoDB \
    --innodb-flush-log-at-trx-commit="$(cat "$dir/flush")" --innodb-buffer-pool-size=64M --skip-log-bin --max-connections=300 \
    --tcp-keepalive-time=30 --tcp-keepalive-interval=10 --tcp-keepalive-probes=3 \
    >/dev/null 2>&1 &
  echo $! > "$dir/started"
  # A machine under load may take long to start it; the wait is bounded all the same.
  local started=$!
  for wait in $(seq 1 240); do
    if admin -e 'SELECT 1' >/dev/null 2>&1; then return 0; fi
    kill -0 "$started" 2>/dev/null || break
    sleep 0.25
  done
  admin -e 'SELECT 1' >/dev/null 2>&1 && return 0
  end_server 9 60 || true
  return 1
}

# Kills the server at once, as a crash would, and waits until it is gone; false when it stays.
kill_server() {
  end_server 9 60
}

case "$cmd" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown "$owner" "$dir"
  mkdir -p "$dir/tmp"
  [ "$(id -u)" -eq 0 ] && chown "$owner" "$dir/tmp"
  TMPDIR="$dir/tmp" mariadb-install-db --no-defaults --user="$owner" --datadir="$dir/data" --skip-test-db \
    --auth-root-authentication-method=socket --auth-root-socket-user="$(id -un)" >"$dir/install.log" 2>&1
  echo "$flush" > "$dir/flush"
  echo "$bind" > "$dir/bind"
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  for attempt in 1 2 3 4 5; do
    port=$(free_port)
    if run_server "$port"; then
      echo "$port" > "$dir/port"
      admin -e "CREATE USER 'brivolta'@'127.0.0.1' IDENTIFIED BY '$password';
                GRANT ALL PRIVILEGES ON *.* TO 'brivolta'@'127.0.0.1' WITH GRANT OPTION;"
      if [ -n "$also_network" ]; then
        admin -e "CREATE USER 'brivolta'@'$also_network' IDENTIFIED BY '$password';
                  GRANT ALL PRIVILEGES ON *.* TO 'brivolta'@'$also_network';"
      fi
      echo "host=127.0.0.1 port=$port user=brivolta password=$password"
      exit 0
    fi
  done
  echo "mariadb: the server did not start, see $dir/server.log" >&2
  exit 1
  ;;
stop)
  if [ -d "$dir" ]; then
    end_server TERM 30 || end_server 9 60 || echo "mariadb: the server on $dir/data did not end" >&2
  fi
  rm -rf "$dir"
  ;;
restart)
  kill_server
  run_server "$(cat "$dir/port")"
  ;;
halt)
  kill_server
  ;;
resume)
  run_server "$(cat "$dir/port")"
  ;;
*)
  echo "usage: mariadb.sh start DIR [durable] | stop|restart|halt|resume DIR" >&2
  exit 2
  ;;
esac
