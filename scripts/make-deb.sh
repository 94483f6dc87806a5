#!/usr/bin/env bash
# Makes the Debian package from a configured and built tree: make-deb.sh <build dir> <output dir>.
# With BRIVOLTA_SIGNING_KEY naming a file that holds the Ed25519 secret key (made with
# `brivolta-sign keygen`), it also writes the detached signature <package>.sig that the
# program's update verifies. Prints the package's path.
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)

staging=$(mktemp -d "${TMPDIR:-/tmp}/brivolta-cpack.XXXXXX")
trap 'rm -rf "$staging"' EXIT
(cd "$build" && cpack -G DEB -B "$staging" --config "$build/CPackConfig.cmake" >"$staging/cpack.log" 2>&1) || {
  cat "$staging/cpack.log" >&2
  exit 1
}
deb=$(find "$staging" -maxdepth 1 -name 'brivolta_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "cpack made no package" >&2; exit 1; }
target="$out/$(basename "$deb")"
mv -f "$deb" "$target"
rm -f "$target.sig"

if [ -n "${BRIVOLTA_SIGNING_KEY:-}" ]; then
  version=$(dpkg-deb -f "$target" Version)
  "$build/app/tools/brivolta-sign" sign "$BRIVOLTA_SIGNING_KEY" "$target" "$version"
fi
echo "$target"
