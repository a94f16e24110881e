#!/usr/bin/env bash
# The release package of Quorvex for Windows, built from the committed tree
# (never from what the work tree holds) with the windows preset:
#
#   ./release.sh               builds commit HEAD into
#                              dist/Quorvex-<version>-windows-x64.zip and
#                              writes dist/SHA256SUMS
#   ./release.sh --verify ZIP  rebuilds the commit ZIP was built from and
#                              compares the two file by file: exit status 0
#                              when they are identical, 1 naming each file
#                              that differs, 2 when ZIP is not a release zip
#                              of Quorvex, names a commit this clone does
#                              not have, or the commit builds another version
#
# The zip holds Quorvex.exe, README.txt (the Windows user's guide,
# release/README.txt), LICENSE.txt and the licences of the MinGW-w64 runtime
# and GCC's runtime libraries linked into the executable, taken from the
# Debian packages that supplied them. The version is the executable's own
# (its version information, resources/Quorvex.rc). The same commit gives the
# same bytes in any folder, on any Debian 12 machine with the packages that
# ./test.sh installs (cmake/Reproducible.cmake, release/package.py).
#
# JOBS=N sets the build's parallel jobs (default: the processors there are).
set -euo pipefail
started_in=$PWD
cd "$(dirname "$0")"
root=$PWD

usage() {
  echo "usage: ./release.sh [--verify ZIP]" >&2
  exit 2
}

verify=
case $# in
  0) ;;
  2) [[ $1 == --verify && -n $2 ]] || usage
     verify=$2
     [[ $verify == /* ]] || verify=$started_in/$verify ;;
  *) usage ;;
esac

jobs=${JOBS:-$(nproc)}
readonly triple=x86_64-w64-mingw32
# What the linker puts into Quorvex.exe besides the program: each licence
# file of the zip, and the files whose Debian packages' copyright files it
# is made of.
readonly runtime_licences=(
  "LICENSE-MinGW-w64.txt|the MinGW-w64 runtime and winpthreads|crt2.o libmingw32.a libmingwex.a libmsvcrt.a libwinpthread.a"
  "LICENSE-GCC-runtime.txt|GCC's runtime libraries (libstdc++, libgcc), under the GCC Runtime Library Exception|libstdc++.a libgcc.a libgcc_eh.a"
)

fail() {
  echo "release.sh: $*" >&2
  exit 2
}

if [[ $(git rev-parse --show-toplevel 2>/dev/null) != "$root" ]]; then
  fail "$root is not a git clone of Quorvex: the release is built from its commits"
fi

# Text files for Windows: CRLF line ends.
crlf() {
  sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"
}

# The licence file for what the given runtime files hold: the copyright
# files of the packages they come from, each text once.
write_runtime_licence() {
  local out=$1 what=$2 files=$3 file path package copyright sum texts=() sums=()
  {
    echo "Quorvex.exe holds $what, linked in statically from these files:"
    for file in $files; do
      path=$(realpath "$("$triple-g++-posix" -print-file-name="$file")")
      package=$(dpkg -S "$path" | head -1 | cut -d: -f1) || fail "no Debian package holds $path"
      echo "  $file (Debian package $package)"
      copyright=/usr/share/doc/$package/copyright
      [[ -f $copyright ]] || fail "$copyright is missing"
      sum=$(sha256sum <"$copyright" | cut -d' ' -f1)
      if [[ " ${sums[*]} " != *" $sum "* ]]; then
        sums+=("$sum")
        texts+=("$copyright")
      fi
    done
    for copyright in "${texts[@]}"; do
      printf '\nTheir copyright and licences, as Debian states them in %s:\n\n' "$copyright"
      cat "$copyright"
    done
  } >"$out.lf"
  crlf "$out.lf" "$out"
  rm "$out.lf"
}

# build_package COMMIT FOLDER: exports COMMIT into FOLDER/tree, builds it in
# FOLDER/build and packs FOLDER/Quorvex-<version>-windows-x64.zip; sets
# package to that zip and version to its version.
build_package() {
  local commit=$1 folder=$2
  rm -rf "$folder"
  mkdir -p "$folder/tree" "$folder/files"
  git archive --format=tar "$commit" | tar -x -C "$folder/tree"
  echo "release.sh: building Quorvex.exe from commit $commit ($(git log -1 --format=%s "$commit")), exported into ${folder#"$root"/}/tree"

  # The preset compiles SQLite for the rule store; Quorvex.exe holds none of
  # it, but the tree is configured whole.
  local sqlite=$root/build/deps/sqlite
  "$folder/tree/cmake/fetch-sqlite.sh" "$sqlite"
  if ! (cd "$folder/tree" &&
        cmake --preset windows -B "$folder/build" -DBUILD_TESTING=OFF -DQUORVEX_BENCHMARKS=OFF \
          -DQUORVEX_SQLITE_AMALGAMATION_DIR="$sqlite") >"$folder/configure.log" 2>&1; then
    cat "$folder/configure.log" >&2
    fail "configuring commit $commit failed"
  fi
  if ! cmake --build "$folder/build" --target Quorvex -j"$jobs" >"$folder/build.log" 2>&1; then
    cat "$folder/build.log" >&2
    fail "building commit $commit failed"
  fi

  local files=$folder/files tree=$folder/tree
  cp "$folder/build/bin/Quorvex.exe" "$files/Quorvex.exe"
  crlf "$tree/release/README.txt" "$files/README.txt"
  crlf "$tree/LICENSE" "$files/LICENSE.txt"
  local entry names=(Quorvex.exe README.txt LICENSE.txt) name what linked
  for entry in "${runtime_licences[@]}"; do
    IFS='|' read -r name what linked <<<"$entry"
    write_runtime_licence "$files/$name" "$what" "$linked"
    names+=("$name")
  done

  version=$(python3 "$tree/release/package.py" version "$files/Quorvex.exe")
  package=$folder/Quorvex-$version-windows-x64.zip
  local paths=() epoch
  for name in "${names[@]}"; do
    paths+=("$files/$name")
  done
  epoch=$(git log -1 --format=%ct "$commit")
  python3 "$tree/release/package.py" zip "$package" "$commit" "$epoch" "${paths[@]}"
}

started=$(date +%s)
took() {
  local elapsed=$(($(date +%s) - started))
  printf 'took %dm %02ds\n' $((elapsed / 60)) $((elapsed % 60))
}

if [[ -z $verify ]]; then
  commit=$(git rev-parse HEAD)
  if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    echo "release.sh: the work tree has changes that are not committed; they are not in the release"
  fi
  build_package "$commit" "$root/build/release"
  mkdir -p dist
  rm -f dist/Quorvex-*-windows-x64.zip
  name=${package##*/}
  cp "$package" "dist/$name"
  (cd dist && sha256sum "$name" >SHA256SUMS)
  echo "release.sh: wrote dist/$name ($(stat -c %s "dist/$name") bytes) and dist/SHA256SUMS:"
  cat dist/SHA256SUMS
  took
  exit 0
fi

[[ -f $verify ]] || fail "$verify: no such file"
if ! description=$(python3 release/package.py describe "$verify" 2>&1); then
  fail "$description"
fi
read -r claimed commit <<<"$description"
if ! git cat-file -e "$commit^{commit}" 2>/dev/null; then
  fail "$verify was built from commit $commit, which this clone does not have (git fetch it, then verify again)"
fi
build_package "$commit" "$root/build/release-verify"
if [[ $version != "$claimed" ]]; then
  fail "$verify holds Quorvex $claimed, but commit $commit builds version $version"
fi
status=0
python3 release/package.py compare "$verify" "$package" || status=$?
case $status in
  0) echo "release.sh: identical: $verify is what commit $commit builds, file by file and byte for byte" ;;
  1) echo "release.sh: $verify differs from what commit $commit builds in the files above" ;;
  *) exit 2 ;;
esac
took
exit "$status"
