#!/usr/bin/env bash
# fuzz.sh [SECONDS [BUILD]]: builds the libFuzzer targets (preset "fuzz", or
# the build folder BUILD configured with KAVRENTA_FUZZ=ON) and runs each for
# SECONDS seconds (default 20) on its corpus under BUILD/corpus (BUILD is
# build/fuzz by default), seeded from fuzz/corpus/<target>/, which every
# target has (fuzz/seeds.py writes most of them). Fails if any target finds a
# crash or has no seed folder; the input that caused a crash is kept under
# BUILD/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${2:-build/fuzz}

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

failed=()
for program in "$build"/fuzz/fuzz_*; do
  [[ -x $program && -f $program ]] || continue
  target=$(basename "$program")
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  seeds=fuzz/corpus/$target
  if [[ ! -d $seeds ]]; then
    echo "fuzz: $target has no seed folder $seeds" >&2
    failed+=("$target")
    continue
  fi
  mkdir -p "$corpus" "$artifacts"
  printf '\n=== %s for %s s\n' "$target" "$seconds"
  if ! "$program" -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=30 \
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
