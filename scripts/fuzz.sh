#!/usr/bin/env bash
# fuzz.sh [fixed|SECONDS [BUILD]]: builds the libFuzzer targets (preset
# "fuzz", or the build folder BUILD configured with KAVRENTA_FUZZ=ON) and runs
# each on the seeds of fuzz/corpus/<target>/, which every target has
# (fuzz/seeds.py writes most of them).
#   fixed (the default; the test command's run): each target replays its
#     committed seeds, then makes a fixed number of runs (runs_of below) from
#     a fixed random seed, starting from those seeds alone: neither earlier
#     runs nor the machine's speed change what is tried (about 20 s a
#     target). libFuzzer's runs from one seed still drift apart a little
#     here (1226 and 1222 new inputs of fuzz_tool_names in two runs).
#   SECONDS: each target for SECONDS seconds on its corpus under
#     BUILD/corpus, which grows from run to run (longer runs, to find what
#     the fixed runs do not: `bash scripts/fuzz.sh 300`).
# Fails if any target finds a crash or has no seed folder; the input that
# caused a crash is kept under BUILD/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-fixed}
build=${2:-build/fuzz}
if [[ $mode != fixed && ! $mode =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz.sh [fixed|SECONDS [BUILD]]" >&2
  exit 2
fi

if [[ $# -ge 2 ]]; then
  cmake --build "$build" -j2
else
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
fi

# Roundtrip inputs stretch themselves; the others need no long inputs.
max_len() {
  case $1 in
    fuzz_decode | fuzz_tool_verbs) echo 20000 ;;
    fuzz_pack_read) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

# The fixed runs of each target: about 20 s of processor time each (measured
# with time(1) on timed runs).
runs_of() {
  case $1 in
    fuzz_crc) echo 480000 ;;
    fuzz_decode) echo 60000 ;;
    fuzz_limits) echo 10000 ;;
    fuzz_pack_ops) echo 14000 ;;
    fuzz_pack_read) echo 240000 ;;
    fuzz_roundtrip) echo 1100 ;;
    fuzz_tool_names) echo 42000 ;;
    fuzz_tool_verbs) echo 2000 ;;
    *) echo 20000 ;;
  esac
}

failed=()
for program in "$build"/fuzz/fuzz_*; do
  [[ -x $program && -f $program ]] || continue
  target=$(basename "$program")
  artifacts=$build/artifacts/$target
  seeds=fuzz/corpus/$target
  if [[ ! -d $seeds ]]; then
    echo "fuzz: $target has no seed folder $seeds" >&2
    failed+=("$target")
    continue
  fi
  mkdir -p "$artifacts"
  if [[ $mode == fixed ]]; then
    # New inputs go to a folder emptied first, so that what earlier runs
    # found never changes this one.
    corpus=$build/fixed-corpus/$target
    rm -rf "$corpus"
    limit=(-seed=1 -runs="$(runs_of "$target")")
    printf '\n=== %s: seeds, then %s runs from seed 1\n' "$target" "$(runs_of "$target")"
  else
    corpus=$build/corpus/$target
    limit=(-max_total_time="$mode")
    printf '\n=== %s for %s s\n' "$target" "$mode"
  fi
  mkdir -p "$corpus"
  if ! "$program" "${limit[@]}" -max_len="$(max_len "$target")" -timeout=30 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" 2>"$artifacts/log.txt"; then
    tail -40 "$artifacts/log.txt"
    failed+=("$target")
  else
    grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$artifacts/log.txt" || true
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]} (crash inputs under $build/artifacts)" >&2
  exit 1
fi
echo "fuzz: no crashes"
