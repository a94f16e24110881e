#!/usr/bin/env bash
# Builds the posix preset's benchmarks and runs them, for a person to read the
# figures (nothing here passes or fails on a time):
#   firewall_bench  RuleExist against a plain scan of the store
#   command_bench   Allow, Block and Remove against the sum of their parts
#   startup_bench   start to window mapped, against a minimal FLTK program
# Arguments are handed to every benchmark, e.g. --benchmark_min_time=1 or
# --benchmark_filter=Allow. The figures move with whatever else the machine
# is doing: run it on a quiet machine, and read the ratios, which compare
# runs made side by side. BENCH_BUILD_DIR builds elsewhere than build/posix.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD_DIR:-build/posix}

./test.sh --install-only posix
if [[ -z ${DISPLAY:-} ]] && ! command -v Xvfb >/dev/null; then
  echo "bench/run.sh: startup_bench needs an X display: set DISPLAY, or install Xvfb (apt-get install xvfb)" >&2
  exit 1
fi

cmake --preset posix -B "$build" >/dev/null
cmake --build "$build" -j2 --target firewall_bench command_bench startup_bench

for bench in firewall_bench command_bench startup_bench; do
  printf '\n=== %s\n' "$bench"
  # Repetitions in a random order, so that a change in the machine's load
  # does not fall on one benchmark alone.
  "$build/bin/$bench" --benchmark_enable_random_interleaving=true "$@"
done
