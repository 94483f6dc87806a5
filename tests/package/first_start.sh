#!/usr/bin/env bash
# Starts an unpacked package's program with an empty HOME on the current display and reports
# what it showed, one "name=value" line each: first_start.sh <unpacked root> <home>.
# The first start asks for the firm's data; the dialog is dismissed, then the main window must
# appear and the per-user database exist.
set -uo pipefail
root=$1
home=$2
mkdir -p "$home"

env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" HOME="$home" XDG_CONFIG_DIRS="$root/etc/xdg" LANG=C.UTF-8 \
  "$root/usr/bin/brivolta" >"$home/brivolta.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT

# The id of this program's top-level window with this exact title, waiting for it to appear
# (the test runs alone on its display, so other programs show no windows there).
find_window() {
  local title=$1 id
  for _ in $(seq 1 600); do
    id=$(xdotool search --onlyvisible --pid "$pid" --name "^${title}\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Whether the window carries an icon. GTK sets the property while the window is being mapped,
# so on a busy machine the window can be found visible a moment before it; wait up to 5 s.
has_icon() {
  for _ in $(seq 1 50); do
    if xprop -id "$1" _NET_WM_ICON 2>/dev/null | grep -q '_NET_WM_ICON(CARDINAL) = '; then echo 1; return; fi
    sleep 0.1
  done
  echo 0
}

if dialog=$(find_window "Dati Aziendali"); then
  echo "firm_dialog=1"
  echo "firm_dialog_icon=$(has_icon "$dialog")"
  # Sent to the dialog itself: another program's window may hold the focus of a shared display.
  xdotool key --window "$dialog" Escape 2>/dev/null
else
  echo "firm_dialog=0"
fi

if main=$(find_window "Gestione Gruppi Termici - Brivolta"); then
  echo "main_window=1"
  echo "main_window_icon=$(has_icon "$main")"
  echo "main_window_class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"/\1,\2/p')"
else
  echo "main_window=0"
fi
db="$home/.local/share/Velmora/Brivolta/Brivolta.mdb"
[ -s "$db" ] && echo "database=1" || echo "database=0"
echo "log_begin"
cat "$home/brivolta.log"
