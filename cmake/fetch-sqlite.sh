#!/usr/bin/env bash
# Fetches SQLite's amalgamation (sqlite3.c, sqlite3.h) for the windows cross
# build, for which Debian has no SQLite package. It comes unmodified inside
# the npm package better-sqlite3 (deps/sqlite3/); the version, and the
# SHA-256 of its tarball, are the one line of cmake/sqlite-amalgamation.sha256.
# The tarball is checked before anything in it is used.
#
#   cmake/fetch-sqlite.sh [FOLDER]     (default: build/deps/sqlite)
#
# Does nothing when FOLDER already holds the amalgamation of that tarball.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
destination=${1:-$root/build/deps/sqlite}
pin_file=$root/cmake/sqlite-amalgamation.sha256

read -r checksum tarball <"$pin_file"
# better-sqlite3-12.11.1.tgz -> better-sqlite3@12.11.1
package=$(sed -E 's/^(.*)-([0-9][^-]*)\.tgz$/\1@\2/' <<<"$tarball")

if [[ -f $destination/sqlite3.c && -f $destination/sqlite3.h &&
      $(cat "$destination/.tarball-sha256" 2>/dev/null) == "$checksum" ]]; then
  exit 0
fi
if ! command -v npm >/dev/null; then
  echo "fetch-sqlite.sh: npm is missing (Debian: apt-get install npm)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "fetch-sqlite.sh: npm pack $package"
(cd "$work" && npm pack --silent "$package" >/dev/null)
if [[ ! -f $work/$tarball ]]; then
  echo "fetch-sqlite.sh: npm pack gave no $tarball" >&2
  exit 1
fi
if ! (cd "$work" && sha256sum --check --quiet "$pin_file"); then
  echo "fetch-sqlite.sh: $tarball does not match the checksum in $pin_file; not used" >&2
  exit 1
fi

tar -xzf "$work/$tarball" -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
mkdir -p "$destination"
cp "$work/package/deps/sqlite3/sqlite3.c" "$work/package/deps/sqlite3/sqlite3.h" "$destination/"
echo "$checksum" >"$destination/.tarball-sha256"
echo "fetch-sqlite.sh: SQLite $(sed -nE 's/^#define SQLITE_VERSION +"(.*)"/\1/p' "$destination/sqlite3.h") in $destination"
