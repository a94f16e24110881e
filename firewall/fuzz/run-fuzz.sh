#!/bin/sh
# Builds the rule-name fuzzer with clang and libFuzzer (outside the CMake
# presets, which use g++) and runs it for a bounded time. Exits non-zero when
# the fuzzer finds a crash or a broken property.
# Needs: clang-14, libclang-rt-14-dev.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out="$root/build/fuzz/firewall"
seconds="${FUZZ_SECONDS:-60}"
cxx="${FUZZ_CXX:-clang++-14}"

mkdir -p "$out/corpus" "$out/artifacts"
"$cxx" -std=c++20 -O1 -g -Wall -Wextra -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root/firewall/include" -I"$root/base/include" -I"$root/ole/include" -I"$root/platform/posix/include" \
  "$here/GetEntryNameFuzz.cpp" "$root/firewall/src/EntryName.cpp" \
  -o "$out/GetEntryNameFuzz"

# A few paths the rule names are known for, as starting points.
printf 'C:\\Suite\\Beacon.exe' >"$out/corpus/seed-drive"
printf 'D:\\apps.exe\\Orbel2.EXE' >"$out/corpus/seed-dir"
printf '\\\\srv\\share\\Quint2.exe' >"$out/corpus/seed-unc"
printf 'C:\\Suite\\Beacon.ex.exee' >"$out/corpus/seed-nested"

"$out/GetEntryNameFuzz" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 \
  -dict="$here/GetEntryName.dict" -artifact_prefix="$out/artifacts/" "$out/corpus"
