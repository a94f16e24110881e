#!/usr/bin/env bash
# Builds the posix preset's benchmarks and runs them, for a person to read the
# figures (nothing here passes or fails on a time):
#   firewall_bench  RuleExist against a plain scan of the store
#   command_bench   Allow, Block and Remove against the sum of their parts
#   startup_bench   start to window mapped, against a minimal FLTK program
# Arguments are handed to every benchmark, e.g. --benchmark_min_time=1 or
# --benchmark_filter=Allow. The figures move with whatever else the machine
# is doing: run it on a quiet machine, and read the ratios, which compare
# runs made side by side.
set -euo pipefail
cd "$(dirname "$0")/.."

./test.sh --install-only posix
if [[ -z ${DISPLAY:-} ]] && ! command -v Xvfb >/dev/null; then
  echo "bench/run.sh: startup_bench needs an X display: set DISPLAY, or install Xvfb (apt-get install xvfb)" >&2
  exit 1
fi

cmake --preset posix >/dev/null
cmake --build build/posix -j2 --target firewall_bench command_bench startup_bench

# Repetitions of the benchmarks in a random order, so that a change in the
# machine's load falls on the program and its baseline alike.
interleave=--benchmark_enable_random_interleaving=true
for bench in firewall_bench command_bench startup_bench; do
  printf '\n=== %s\n' "$bench"
  case $bench in
    firewall_bench) build/posix/bin/$bench "$@" ;;
    *) build/posix/bin/$bench "$interleave" "$@" ;;
  esac
done
