#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Brivolta need.
# Idempotent: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git lld
  libwxgtk3.2-dev
  libsqlite3-dev sqlite3
  libpq-dev postgresql postgresql-contrib
  libmariadb-dev mariadb-server
  libcurl4-openssl-dev libsodium-dev libsecret-1-dev libsane-dev libsane1 libglib2.0-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth fonts-liberation2 locales wx3.2-i18n
  poppler-utils socat zbar-tools libcairo2-dev
  libssl-dev
  zip unzip
  libgtk-3-dev librsvg2-bin
  lintian desktop-file-utils appstream xdotool
  xdg-utils libxml2-utils
)

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Italian is the users' language: the locale must exist for tests that run under it.
if ! locale -a 2>/dev/null | grep -qi '^it_IT\.utf-\?8$'; then
  $SUDO sed -i 's/^# *\(it_IT.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen || echo 'it_IT.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
