#!/usr/bin/env bash
# Builds every target of Quorvex and runs every test: posix, posix-asan
# (address and undefined-behaviour sanitizers) and windows (MinGW-w64, tests
# under Wine), then the fuzzers. Meant for root on Debian 12; installs with
# apt-get whatever of the toolchain is missing.
#
#   ./test.sh                       everything
#   ./test.sh --install-only [posix]  only install what is missing (posix: what
#                                   the posix build and run.sh need), build nothing
#
# Keeps going after a failure, so that one broken target does not hide the
# state of the others. The last line is the total over all presets, counted
# from ctest's results, plus one failure for every configure, build or fuzz
# step that fails and one pass for every fuzz run that passes:
#   N passed, N failed
# The exit status is non-zero if anything failed.
#
# Besides the presets' tests: Quorvex.exe and fwstore.dll are built once more
# in a folder whose path holds a blank and a non-ASCII letter, with GCC and
# with clang (about a minute; each build counts one pass or failure).
set -uo pipefail
cd "$(dirname "$0")"
root=$(pwd)

PRESETS=(posix posix-asan windows)
CTEST_JOBS=2
BUILD_JOBS=2
# For tests that set no timeout of their own (quorvex_add_test sets 300 s).
CTEST_TIMEOUT=600
FUZZ_TIMEOUT=900

# The posix build, and what its window and run.sh need: the Tahoma the window
# is drawn with (fonts-wine), a virtual display for a machine without one
# (xvfb-run: xvfb, xauth), the tools that find and photograph the window and
# read its cursor (libxfixes-dev), and strace, which holds an X server up as a
# loaded machine would.
POSIX_PACKAGES=(cmake ninja-build g++ python3 libgtest-dev googletest libgmock-dev
                libbenchmark-dev libsqlite3-dev sqlite3 libfltk1.3-dev fontconfig
                fonts-wine xvfb xauth x11-utils imagemagick libxfixes-dev strace)
OTHER_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
                wine64 wine xdotool desktop-file-utils clang-14 libclang-rt-14-dev)

# npm fetches SQLite's amalgamation for the windows build (cmake/fetch-sqlite.sh).
# Debian's npm only where no npm is on the PATH: a machine with Node.js from
# elsewhere has one, and Debian's package would conflict with that install.
if ! command -v npm >/dev/null; then
  OTHER_PACKAGES+=(npm)
fi

passed=0
failed=0
summary=()
started=$(date +%s)

note() { printf '\n=== %s\n' "$*"; }

# Installs the packages of the lists given that are not installed yet.
install_missing() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  if [[ $(id -u) != 0 ]]; then
    echo "test.sh: missing packages: ${missing[*]}; run as root to install them" >&2
    return 1
  fi
  note "installing ${missing[*]}"
  apt-get update &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

if [[ ${1:-} == --install-only ]]; then
  if [[ ${2:-} == posix ]]; then
    install_missing "${POSIX_PACKAGES[@]}"
  else
    install_missing "${POSIX_PACKAGES[@]}" "${OTHER_PACKAGES[@]}"
  fi
  exit
elif (($# > 0)); then
  echo "usage: ./test.sh [--install-only [posix]]" >&2
  exit 2
fi

finish() {
  local elapsed=$(($(date +%s) - started))
  note "summary"
  local line
  for line in "${summary[@]}"; do
    echo "$line"
  done
  printf 'took %dm %02ds\n' $((elapsed / 60)) $((elapsed % 60))
  echo "$passed passed, $failed failed"
  if ((failed > 0)); then
    exit 1
  fi
  exit 0
}

if ! install_missing "${POSIX_PACKAGES[@]}" "${OTHER_PACKAGES[@]}"; then
  failed=$((failed + 1))
  summary+=("packages: installation failed")
  finish
fi

logs=$root/build/test-logs
mkdir -p "$logs"

# One X display for the whole run: the window tests of both targets need one
# (Wine draws its windows through it too). Xvfb chooses a free display number
# itself, so that parallel runs on one machine do not collide.
xvfb_pid=
cleanup() {
  local prefix
  for prefix in "$root"/build/windows/wineprefix*; do
    if [[ -d $prefix ]]; then
      WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
    fi
  done
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
# Interrupted, still stop the display and Wine (the EXIT trap runs on exit).
trap 'exit 130' INT
trap 'exit 143' TERM

start_display() {
  local number_file=$logs/xvfb-display
  rm -f "$number_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$number_file" >"$logs/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local tries
  for tries in $(seq 100); do
    if [[ -s $number_file ]]; then
      export DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
      if xdpyinfo >/dev/null 2>&1; then
        echo "X display $DISPLAY (Xvfb $xvfb_pid)"
        return 0
      fi
    fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  echo "test.sh: Xvfb did not start; see $logs/xvfb.log" >&2
  return 1
}

if ! start_display; then
  failed=$((failed + 1))
  summary+=("display: Xvfb did not start; window tests will fail")
fi

# Sanitizer failures must end the test that hit them, with a stack; leaks in
# system libraries are not ours (tests added by quorvex_add_test get the same
# settings from CMake, this covers everything else).
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The sanitizers split their options at blanks, colons and commas: a
# suppressions path that holds one is quoted, as cmake/Testing.cmake does.
suppressions=$root/cmake/lsan-suppressions.txt
if [[ $suppressions == *[[:blank:]:,]* ]]; then
  suppressions="'$suppressions'"
fi
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$suppressions:print_suppressions=0}

# Adds a ctest log's results to the totals; false if it holds none.
count_ctest_results() {
  local log=$1 label=$2 line total fails
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [[ -z $line ]]; then
    if grep -q 'No tests were found' "$log"; then
      summary+=("$label: no tests")
      return 0
    fi
    return 1
  fi
  fails=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  passed=$((passed + total - fails))
  failed=$((failed + fails))
  summary+=("$label: $((total - fails)) passed, $fails failed")
}

for preset in "${PRESETS[@]}"; do
  build_dir=$root/build/$preset
  if [[ $preset == windows ]]; then
    note "windows: SQLite amalgamation"
    if ! cmake/fetch-sqlite.sh 2>&1 | tee "$logs/windows-sqlite.log"; then
      failed=$((failed + 1))
      summary+=("windows: fetching SQLite FAILED (see $logs/windows-sqlite.log)")
      continue
    fi
  fi
  note "$preset: configure"
  if ! cmake --preset "$preset" 2>&1 | tee "$logs/$preset-configure.log"; then
    failed=$((failed + 1))
    summary+=("$preset: configure FAILED (see $logs/$preset-configure.log)")
    continue
  fi

  note "$preset: build"
  # Ninja keeps going past a failed target (-k 0), so that one broken folder
  # does not keep the others' tests from being built; the tests that could
  # not be built are counted failed by ctest itself.
  if ! cmake --build "$build_dir" -j"$BUILD_JOBS" -- -k 0 2>&1 | tee "$logs/$preset-build.log"; then
    failed=$((failed + 1))
    summary+=("$preset: build FAILED (see $logs/$preset-build.log)")
  fi

  note "$preset: test"
  (cd "$build_dir" &&
    ctest -j"$CTEST_JOBS" --output-on-failure --timeout "$CTEST_TIMEOUT") 2>&1 |
    tee "$logs/$preset-ctest.log"
  if ! count_ctest_results "$logs/$preset-ctest.log" "$preset"; then
    failed=$((failed + 1))
    summary+=("$preset: ctest reported no results (see $logs/$preset-ctest.log)")
  fi
done

# Any folder, any compiler: Quorvex.exe and fwstore.dll built once more
# from scratch, in build folders whose path holds a blank and a letter
# outside ASCII: by GCC with the windows preset's own settings, which fails
# when a build step splits a path, and by clang (windows-clang, every
# warning an error), which fails on code that only GCC accepts. The two
# build side by side and run no tests; each counts once.
elsewhere="$root/build/any folder ü"
build_elsewhere() {
  local preset=$1 folder=$elsewhere/$1
  rm -rf "$folder"
  cmake --preset "$preset" -B "$folder" -DBUILD_TESTING=OFF -DQUORVEX_BENCHMARKS=OFF &&
    cmake --build "$folder" -j"$BUILD_JOBS" --target Quorvex fwstore_server
}
note "Quorvex.exe and fwstore.dll in \"$elsewhere\", with GCC and with clang"
elsewhere_pids=()
for preset in windows windows-clang; do
  build_elsewhere "$preset" >"$logs/elsewhere-$preset.log" 2>&1 &
  elsewhere_pids+=("$preset:$!")
done
for entry in "${elsewhere_pids[@]}"; do
  preset=${entry%%:*}
  label="$preset in \"$elsewhere/$preset\""
  if wait "${entry#*:}"; then
    passed=$((passed + 1))
    summary+=("$label: built")
  else
    failed=$((failed + 1))
    summary+=("$label: build FAILED (see $logs/elsewhere-$preset.log)")
    tail -30 "$logs/elsewhere-$preset.log"
  fi
done

# Fuzzers: each folder's fuzz/run-fuzz.sh builds its fuzzer and runs it for
# a bounded time.
fuzzers=()
while IFS= read -r script; do
  fuzzers+=("$script")
done < <(find . -path ./build -prune -o -path '*/fuzz/run-fuzz.sh' -type f -print | sort)
for script in "${fuzzers[@]}"; do
  label=${script#./}
  if [[ ! -x $script ]]; then
    failed=$((failed + 1))
    summary+=("fuzz $label: not executable")
    continue
  fi
  note "fuzz: $label"
  if timeout --kill-after=30 "$FUZZ_TIMEOUT" "$script" 2>&1 | tee "$logs/fuzz-${label//\//-}.log"; then
    passed=$((passed + 1))
    summary+=("fuzz $label: passed")
  else
    failed=$((failed + 1))
    summary+=("fuzz $label: FAILED (see $logs/fuzz-${label//\//-}.log)")
  fi
done

finish
