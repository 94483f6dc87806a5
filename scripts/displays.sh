#!/usr/bin/env bash
# Xvfb displays for the window tests, one per parallel job: each window test is given a display
# that no other test uses while it runs (CTest's resource allocation, the "displays" resource),
# so that no window of another test takes its focus, its pointer or its selection.
#   displays.sh start DIR N   -> starts N displays, writes DIR/resources.json for
#                                `ctest --resource-spec-file`, prints its path
#   displays.sh stop DIR      -> ends the displays started in DIR
set -euo pipefail
cmd=$1
dir=$2

case "$cmd" in
start)
  count=$3
  mkdir -p "$dir"
  : > "$dir/pids"
  ids=()
  # All started at once (each takes a second or so to accept clients), then their numbers read.
  for ((i = 0; i < count; i++)); do
    # -displayfd: the server picks a free display and writes its number once it accepts clients.
    rm -f "$dir/display.$i"
    mkfifo "$dir/display.$i"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display.$i" >/dev/null 2>&1 &
    echo $! >> "$dir/pids"
  done
  for ((i = 0; i < count; i++)); do
    number=
    read -r number < "$dir/display.$i" || true
    rm -f "$dir/display.$i"
    if [ -z "$number" ]; then
      echo "displays.sh: Xvfb did not start" >&2
      exit 1
    fi
    ids+=("$number")
  done
  {
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": ['
    sep=
    for id in "${ids[@]}"; do
      printf '%s{"id": "%s", "slots": 1}' "$sep" "$id"
      sep=', '
    done
    printf ']}]}\n'
  } > "$dir/resources.json"
  echo "$dir/resources.json"
  ;;
stop)
  if [ -f "$dir/pids" ]; then
    while read -r pid; do
      kill "$pid" 2>/dev/null || true
    done < "$dir/pids"
    while read -r pid; do
      while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    done < "$dir/pids"
    rm -f "$dir/pids" "$dir/resources.json"
  fi
  ;;
*)
  echo "usage: displays.sh start DIR N | stop DIR" >&2
  exit 2
  ;;
esac
