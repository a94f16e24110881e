#!/usr/bin/env bash
# Builds the benchmarks and runs them, for a person to read the figures
# (nothing here passes or fails on a time):
#   firewall_bench      RuleExist against its floor, a scan of every column of
#                       every row of the store (and a scan of two columns)
#   command_bench       Allow, Block and Remove against the sum of their parts
#   walk_bench          fwstore list of 100,000 rules against the sqlite3 shell,
#                       one Allow there against ten whole-row scans
#   startup_bench       start to window mapped, against an FLTK program that
#                       does what the program must do at start and no more
#   wine_startup_bench  Quorvex.exe under Wine, start to window mapped, against
#                       a Win32 program under Wine that does the same
#   allow_bench.exe     one Allow of Quorvex.exe under Wine against fwstore.dll,
#                       against the same batches run in-process
# The Wine ones use the windows build (build/windows) and Wine prefixes of
# their own: build/windows/wineprefix-startup-bench, a plain one, where each
# program's window is a window of the X display as on Windows (the tests'
# prefixes draw everything inside one virtual desktop, where no program's
# window is mapped on the display's root and wine_startup_bench would see
# none), and build/windows/wineprefix-bench, where fwstore.dll is registered;
# BENCH_WINE=0 leaves them out. Arguments are handed to every Google
# Benchmark program, e.g. --benchmark_min_time=1 or --benchmark_filter=Allow. The figures move with whatever else the machine
# is doing: run it on a quiet machine, and read the ratios, which compare
# runs made side by side. BENCH_BUILD_DIR builds elsewhere than build/posix.
set -euo pipefail
cd "$(dirname "$0")/.."
# Wine's settings besides the prefix, for every Wine program started here.
set -a
. cmake/wine.env
set +a
build=${BENCH_BUILD_DIR:-build/posix}
wine=${BENCH_WINE:-1}

if [[ $wine == 1 ]]; then
  ./test.sh --install-only
else
  ./test.sh --install-only posix
fi
if [[ -z ${DISPLAY:-} ]] && ! command -v Xvfb >/dev/null; then
  echo "bench/run.sh: startup_bench needs an X display: set DISPLAY, or install Xvfb (apt-get install xvfb)" >&2
  exit 1
fi

benches=(firewall_bench command_bench walk_bench startup_bench)
if [[ $wine == 1 ]]; then
  cmake/fetch-sqlite.sh
  cmake --preset windows >/dev/null
  cmake --build build/windows -j2 --target Quorvex fwstore fwstore_server MinimalWin32Window allow_bench
  benches+=(wine_startup_bench)
fi
cmake --preset posix -B "$build" >/dev/null
cmake --build "$build" -j2 --target "${benches[@]}"

for bench in "${benches[@]}"; do
  printf '\n=== %s\n' "$bench"
  if [[ $bench == wine_startup_bench ]]; then
    export WINEPREFIX=$(pwd)/build/windows/wineprefix-startup-bench
    if [[ ! -d $WINEPREFIX ]]; then
      /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
      /usr/lib/wine/wineserver -w
    fi
  fi
  # Repetitions in a random order, so that a change in the machine's load
  # does not fall on one benchmark alone.
  "$build/bin/$bench" --benchmark_enable_random_interleaving=true "$@"
done

if [[ $wine == 1 ]]; then
  printf '\n=== allow_bench.exe\n'
  prefix=$(pwd)/build/windows/wineprefix-bench
  cmake -DWINE_LOADER=/usr/lib/wine/wine64 -DWINE_SERVER=/usr/lib/wine/wineserver -DWINEPREFIX="$prefix" \
    -DQUORVEX_WINE_PREFIX_SCRIPT="$(pwd)/cmake/WinePrefix.cmake" -DFWSTORE_EXE="$(pwd)/build/windows/bin/fwstore.exe" \
    -P standins/fwstore/tests/windows/RegisteredPrefix.cmake >/dev/null
  export WINEPREFIX=$prefix
  store=$(mktemp -d)
  trap 'rm -rf "$store"' EXIT
  allow=(env FWSTORE_PATH="Z:$store/rules.db" /usr/lib/wine/wine64 build/windows/bin/allow_bench.exe)
  if [[ -n ${DISPLAY:-} ]]; then
    "${allow[@]}"
  else
    xvfb-run -a "${allow[@]}"
  fi
  /usr/lib/wine/wineserver -w
fi
