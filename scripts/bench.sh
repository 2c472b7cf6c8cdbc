#!/usr/bin/env bash
# Builds the bench preset (g++ release) and runs the benchmark programs, then
# sums up the figures the project holds itself to (bench/summary.py). Usage:
#   scripts/bench.sh [min-time-seconds [BUILD]]     (default 0.5)
# BUILD is a build folder configured with KAVRENTA_BENCH=ON to use instead of
# the preset's build/bench. JSON results land in BUILD/results/.
set -euo pipefail
cd "$(dirname "$0")/.."
min_time="${1:-0.5}"
build="${2:-build/bench}"
programs=(EncodeBench DecodeBench CrcBench PackReadBench PackCatalogueBench)

if [[ $# -ge 2 ]]; then
  cmake --build "$build" -j2 --target "${programs[@]}"
else
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target "${programs[@]}"
fi

out=$build/results
mkdir -p "$out"
printf 'machine: %s cores, %s\n' "$(nproc)" "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
for program in "${programs[@]}"; do
  printf '\n=== %s\n' "$program"
  "$build/bench/$program" --benchmark_min_time="$min_time" \
    --benchmark_out="$out/$program.json" --benchmark_out_format=json
done

python3 bench/summary.py "$out"
